// vmr::Algorithm: a plug-in that works on a graph, and ALGORITHM_CATEGORY, the
// category of algorithms that are neither property algorithms nor anything
// more specific.
//
// Construction (host library): from a null context every field is null, which
// is how the registry builds the object it reads metadata from; from a
// vmr::AlgorithmContext the fields are copied from it; any other context is
// refused with std::invalid_argument. The host owns what the fields point to.
//
// A run: the host may call check() first and stops when it returns false,
// with the reason in its argument; otherwise it calls run(), whose result
// tells whether the algorithm completed.
#ifndef VEMORA_ALGORITHM_H
#define VEMORA_ALGORITHM_H

#include <vemora/Plugin.h>
#include <vemora/PluginContext.h>

#include <string>

namespace vmr {

class DataSet;
class Graph;
class PluginProgress;

// A header-level constant: every library including this header holds its own
// copy, built when the library is loaded.
const std::string ALGORITHM_CATEGORY = "Algorithm";

class Algorithm : public Plugin {
public:
  explicit Algorithm(const PluginContext *context);
  ~Algorithm() override;

  std::string icon() const override { return ":/vemora/gui/icons/32/plugin_algorithm.png"; }
  std::string category() const override { return ALGORITHM_CATEGORY; }
  virtual bool run() = 0;
  // Accepts by default, leaving errorMessage as it is.
  virtual bool check(std::string &errorMessage) {
    (void)errorMessage;
    return true;
  }

  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
};

} // namespace vmr

#endif
