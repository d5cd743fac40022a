// vmr::PluginLister: the process-wide registry of plug-ins, filled by the
// factories that plug-in libraries register while they are loaded.
//
// Registration: registerPlugin(factory) asks the factory for one object built
// from a null context, reads its name() and keeps both; that object answers
// every later metadata question about the plug-in. A factory whose plug-in
// name is already registered, or that fails to build its metadata object, is
// reported as one line on vmr::warning() and not kept. Nothing is ever
// withdrawn: a factory lives in its library's static storage and the
// registry keeps pointing at it.
//
// Names are listed in registration order. The registry is guarded by a lock,
// so libraries may be loaded on any thread; the objects it hands out are not
// shared and need no lock.
#ifndef VEMORA_PLUGINLISTER_H
#define VEMORA_PLUGINLISTER_H

#include <vemora/FactoryInterface.h>
#include <vemora/Plugin.h>

#include <string>
#include <vector>

namespace vmr {

class PluginLister {
public:
  PluginLister() = delete;

  // Keeps factory for later instance creation (see above). Never throws:
  // it runs inside a library's static initialisation.
  static void registerPlugin(FactoryInterface *factory);

  // The registered plug-in names, in registration order.
  static std::vector<std::string> availablePlugins();
  static unsigned int numberOfPlugins();
  static bool pluginExists(const std::string &name);

  // A new object of the named plug-in built from context, owned by the
  // caller; null when no plug-in has that name. Exceptions of the plug-in's
  // constructor (a refused context, for instance) reach the caller.
  static Plugin *getPluginObject(const std::string &name, PluginContext *context);

  // The registry's metadata object of the named plug-in, or null. It stays
  // valid for the life of the process; only its metadata operations may be
  // called on it.
  static const Plugin *pluginInformation(const std::string &name);
};

} // namespace vmr

#endif
