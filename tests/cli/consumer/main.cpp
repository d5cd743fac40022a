// Uses the installed headers and library: a graph, a value store, a property.
#include <vemora/Graph.h>
#include <vemora/MutableContainer.h>

#include <iostream>
#include <memory>

int main() {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  vmr::node a = g->addNode();
  vmr::node b = g->addNode();
  g->addEdge(a, b);
  vmr::MutableContainer<double> values;
  values.set(b.id, 2.5);
  if (g->numberOfEdges() != 1 || values.get(b.id) != 2.5 || values.get(a.id) != 0.0) {
    std::cerr << "consumer: unexpected results\n";
    return 1;
  }
  std::cout << "consumer ok\n";
  return 0;
}
