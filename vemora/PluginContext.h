// vmr::PluginContext: what the host hands a plug-in when it creates one, and
// vmr::AlgorithmContext, the context of an algorithm: the graph to work on,
// the parameters (with, for a property algorithm, the output property under
// the key "result") and the progress channel. The host owns all three; the
// context only points to them.
#ifndef VEMORA_PLUGINCONTEXT_H
#define VEMORA_PLUGINCONTEXT_H

namespace vmr {

class DataSet;
class Graph;
class PluginProgress;

struct PluginContext {
  // Polymorphic so that a base constructor can tell which context it got.
  virtual ~PluginContext() = default;
};

struct AlgorithmContext : public PluginContext {
  Graph *graph;
  DataSet *dataSet;
  PluginProgress *pluginProgress;
  AlgorithmContext(Graph *graph = nullptr, DataSet *dataSet = nullptr,
                   PluginProgress *pluginProgress = nullptr)
      : graph(graph), dataSet(dataSet), pluginProgress(pluginProgress) {}
};

} // namespace vmr

#endif
