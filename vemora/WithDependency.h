// vmr::WithDependency: the other plug-ins a plug-in needs, each named with the
// release it was written against, so that a host can tell a user what is
// missing before a run fails.
#ifndef VEMORA_WITHDEPENDENCY_H
#define VEMORA_WITHDEPENDENCY_H

#include <list>
#include <string>

namespace vmr {

struct Dependency {
  std::string pluginName;
  std::string pluginRelease;
  Dependency(const std::string &pluginName, const std::string &pluginRelease)
      : pluginName(pluginName), pluginRelease(pluginRelease) {}
};

// Not polymorphic: vmr::Plugin, which derives from it, is the root of the
// plug-in hierarchy.
class WithDependency {
public:
  // Declaration order.
  const std::list<Dependency> &dependencies() const { return _dependencies; }

protected:
  void addDependency(const std::string &pluginName, const std::string &pluginRelease) {
    _dependencies.emplace_back(pluginName, pluginRelease);
  }

  std::list<Dependency> _dependencies;
};

} // namespace vmr

#endif
