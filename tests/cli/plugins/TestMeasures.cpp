// Plug-ins for the command-line host's tests, built into a directory of their
// own so that only tests that ask for them load them:
// - "Half Degree": each node's degree divided by two, a measure whose values
//   are not whole numbers (0.5 for a node of degree 1);
// - "Refusing Measure": check() refuses every graph with a reason;
// - "Throwing Measure": run() throws;
// - "Starving Measure": run() runs out of memory (throws std::bad_alloc, as
//   an allocation that the system refuses does);
// - "Plain Algorithm": an algorithm that is not a measure.
#include <vemora/Algorithm.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/TemplateAlgorithm.h>

#include <vemora/DoubleProperty.h>
#include <vemora/FactoryInterface.h>
#include <vemora/Graph.h>
#include <vemora/PluginLister.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

template <class Base> class TestPlugin : public Base {
public:
  explicit TestPlugin(const vmr::PluginContext *context) : Base(context) {}
  std::string group() const override { return "Test"; }
  std::string author() const override { return "The vemora test suite"; }
  std::string date() const override { return "2024/01/01"; }
  std::string info() const override { return "<p>For <b>tests</b> only.</p>"; }
  std::string release() const override { return "1.0"; }
  std::string vemoraRelease() const override { return "5.0.0"; }
};

class HalfDegree : public TestPlugin<vmr::DoubleAlgorithm> {
public:
  using TestPlugin::TestPlugin;
  std::string name() const override { return "Half Degree"; }
  bool run() override {
    for (vmr::node n : graph->nodes())
      result->setNodeValue(n, graph->deg(n) / 2.0);
    return true;
  }
};

class RefusingMeasure : public TestPlugin<vmr::DoubleAlgorithm> {
public:
  using TestPlugin::TestPlugin;
  std::string name() const override { return "Refusing Measure"; }
  bool check(std::string &why) override {
    why = "graphs are not welcome";
    return false;
  }
  bool run() override { return true; }
};

class ThrowingMeasure : public TestPlugin<vmr::DoubleAlgorithm> {
public:
  using TestPlugin::TestPlugin;
  std::string name() const override { return "Throwing Measure"; }
  bool run() override { throw std::runtime_error("no luck today"); }
};

class StarvingMeasure : public TestPlugin<vmr::DoubleAlgorithm> {
public:
  using TestPlugin::TestPlugin;
  std::string name() const override { return "Starving Measure"; }
  bool run() override { throw std::bad_alloc(); }
};

class PlainAlgorithm : public TestPlugin<vmr::Algorithm> {
public:
  using TestPlugin::TestPlugin;
  std::string name() const override { return "Plain Algorithm"; }
  bool run() override { return true; }
};

template <class T> class Factory : public vmr::FactoryInterface {
public:
  Factory() { vmr::PluginLister::registerPlugin(this); }
  vmr::Plugin *createPluginObject(vmr::PluginContext *context) override { return new T(context); }
};

Factory<HalfDegree> halfDegree;
Factory<RefusingMeasure> refusingMeasure;
Factory<ThrowingMeasure> throwingMeasure;
Factory<StarvingMeasure> starvingMeasure;
Factory<PlainAlgorithm> plainAlgorithm;

} // namespace
