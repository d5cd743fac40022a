// The "Label Propagation" plug-in: metadata, factory, propagation passes and
// community numbering (see LabelPropagationClustering.h).
#include "metric/LabelPropagationClustering.h"
#include "metric/plp/LabelChoice.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>
#include <vemora/PluginLister.h>
#include <vemora/RandomSequence.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

LabelPropagationClusteringFactory LabelPropagationClusteringFactoryInitializer;

namespace {

typedef std::unique_ptr<vmr::Iterator<vmr::node>> NodeIterator;

// A working label: the id of the node it started from, stored exactly as a
// double.
unsigned int labelOf(const vmr::DoubleProperty &labels, const vmr::node n) {
  return static_cast<unsigned int>(labels.getNodeValue(n));
}

// Position k, from the second to the last, swaps with rand() mod (k + 1):
// one draw per position, so a host seed fixes the order.
void shuffle(std::vector<vmr::node> &order) {
  for (std::size_t k = 1; k < order.size(); ++k) {
    std::size_t j = static_cast<std::size_t>(rand()) % (k + 1);
    std::swap(order[k], order[j]);
  }
}

// The passes, until one changes no label. The bound is asked of the graph
// before every step, and the vector's own size guards a host whose count
// disagrees with what it yielded.
void propagate(const vmr::Graph &graph, vmr::DoubleProperty &tmpResult,
               std::vector<vmr::node> &tmpVect) {
  // The neighbour entries of the node being updated and their labels,
  // reused so that a pass allocates nothing once the largest neighbourhood
  // was seen.
  std::vector<vmr::node> tmpNeighbours;
  std::vector<unsigned int> tmpPotLabels;
  plp::LabelTally<unsigned int> tally;
  bool unstable;
  do {
    unstable = false;
    shuffle(tmpVect);
    for (std::size_t i = 0; i < tmpVect.size() && i < graph.numberOfNodes(); ++i) {
      const vmr::node v = tmpVect[i];
      const unsigned int tmpCrtLabel = labelOf(tmpResult, v);
      {
        NodeIterator itN(graph.getInOutNodes(v));
        while (itN->hasNext())
          tmpNeighbours.push_back(itN->next());
      }
      // The labels in a loop of their own: the reads are independent of one
      // another, so their cache misses overlap instead of each waiting behind
      // the iterator's calls.
      tmpPotLabels.resize(tmpNeighbours.size());
      for (std::size_t k = 0; k < tmpNeighbours.size(); ++k)
        tmpPotLabels[k] = labelOf(tmpResult, tmpNeighbours[k]);
      tmpNeighbours.clear();
      const unsigned int tmpNewLabel = lpa::chooseLabel(tmpCrtLabel, tmpPotLabels, tally);
      if (tmpNewLabel != tmpCrtLabel)
        unstable = true;
      // Written even when unchanged: every update is one write.
      tmpResult.setNodeValue(v, tmpNewLabel);
    }
  } while (unstable);
}

} // namespace

LabelPropagationClustering::LabelPropagationClustering(const vmr::PluginContext *context)
    : vmr::DoubleAlgorithm(context) {}

std::string LabelPropagationClustering::name() const {
  return "Label Propagation";
}
std::string LabelPropagationClustering::group() const {
  return "Clustering";
}
std::string LabelPropagationClustering::author() const {
  return "Mathilde Vernier";
}
std::string LabelPropagationClustering::date() const {
  return "2017/01/25";
}
std::string LabelPropagationClustering::info() const {
  return "<p>Community detection using label propagation.</p><p>Metric introduced in: <br>"
         "Usha Nandini Raghavan, R\u00e9ka Albert and Soundar Kumara"
         "<br><b>Near linear time algorithm to detect community structures in large-scale "
         "networks</b><br>Physical Review E 76, 036106, 2007.</p>";
}
std::string LabelPropagationClustering::release() const {
  return "1.0";
}
std::string LabelPropagationClustering::vemoraRelease() const {
  return "5.0.0";
}

bool LabelPropagationClustering::run() {
  vmr::initRandomSequence();
  vmr::DoubleProperty tmpResult(graph, "");
  std::vector<vmr::node> tmpVect;
  tmpVect.reserve(graph->numberOfNodes());

  {
    NodeIterator itN(graph->getNodes());
    while (itN->hasNext()) {
      const vmr::node n = itN->next();
      tmpResult.setNodeValue(n, n.id);
      tmpVect.push_back(n);
    }
  }
  propagate(*graph, tmpResult, tmpVect);

  double newClusterId = 0;
  vmr::BooleanProperty visited(graph, "");
  visited.setAllNodeValue(false);
  for (std::size_t i = 0; i < tmpVect.size() && i < graph->numberOfNodes(); ++i) {
    const vmr::node v = tmpVect[i];
    if (!visited.getNodeValue(v)) {
      dfsWithinCluster(v, tmpResult.getNodeValue(v), newClusterId, tmpResult, visited);
      newClusterId += 1;
    }
  }
  return true;
}

void LabelPropagationClustering::dfsWithinCluster(const vmr::node &nStart, double crtClusterId,
                                                  double newClusterId,
                                                  const vmr::DoubleProperty &clusterId,
                                                  vmr::BooleanProperty &visited) {
  // One neighbour iterator per node on the current path: the top one is
  // walked, a node reached first is marked, numbered and pushed, an exhausted
  // iterator is popped. This is the order of a recursive walk, with the path
  // kept on the heap. Unwinding deletes every iterator still held.
  std::vector<NodeIterator> stack;
  visited.setNodeValue(nStart, true);
  result->setNodeValue(nStart, newClusterId);
  // Held before the push, so that a failing push still deletes it.
  NodeIterator first(graph->getInOutNodes(nStart));
  stack.push_back(std::move(first));
  while (!stack.empty()) {
    vmr::Iterator<vmr::node> &top = *stack.back();
    if (!top.hasNext()) {
      stack.pop_back();
      continue;
    }
    const vmr::node n = top.next();
    if (clusterId.getNodeValue(n) == crtClusterId && !visited.getNodeValue(n)) {
      visited.setNodeValue(n, true);
      result->setNodeValue(n, newClusterId);
      NodeIterator next(graph->getInOutNodes(n));
      stack.push_back(std::move(next));
    }
  }
}

LabelPropagationClusteringFactory::LabelPropagationClusteringFactory() {
  vmr::PluginLister::registerPlugin(this);
}

LabelPropagationClusteringFactory::~LabelPropagationClusteringFactory() {}

vmr::Plugin *LabelPropagationClusteringFactory::createPluginObject(vmr::PluginContext *context) {
  return new LabelPropagationClustering(context);
}
