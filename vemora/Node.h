// vmr::node: a graph node handle. It holds only the node's id; the graph owns
// everything else. The id UINT_MAX is the invalid node.
#ifndef VEMORA_NODE_H
#define VEMORA_NODE_H

#include <climits>
#include <functional>

namespace vmr {

struct node {
  unsigned int id;
  node() : id(UINT_MAX) {}
  explicit node(unsigned int j) : id(j) {}
  bool isValid() const { return id != UINT_MAX; }
  bool operator==(const node n) const { return id == n.id; }
  bool operator!=(const node n) const { return id != n.id; }
  bool operator<(const node n) const { return id < n.id; }
};

} // namespace vmr

template <> struct std::hash<vmr::node> {
  size_t operator()(const vmr::node n) const { return n.id; }
};

#endif
