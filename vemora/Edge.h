// vmr::edge: a graph edge handle. It holds only the edge's id; the graph owns
// its ends. The id UINT_MAX is the invalid edge.
#ifndef VEMORA_EDGE_H
#define VEMORA_EDGE_H

#include <climits>
#include <functional>

namespace vmr {

struct edge {
  unsigned int id;
  edge() : id(UINT_MAX) {}
  explicit edge(unsigned int j) : id(j) {}
  bool isValid() const { return id != UINT_MAX; }
  bool operator==(const edge e) const { return id == e.id; }
  bool operator!=(const edge e) const { return id != e.id; }
  bool operator<(const edge e) const { return id < e.id; }
};

} // namespace vmr

template <> struct std::hash<vmr::edge> {
  size_t operator()(const vmr::edge e) const { return e.id; }
};

#endif
