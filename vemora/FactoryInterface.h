// vmr::FactoryInterface: what a plug-in library registers with the host, one
// object per plug-in class, living in the library's static storage.
//
// The host never deletes a factory (it belongs to the library that made it),
// hence the protected, non-virtual destructor.
#ifndef VEMORA_FACTORYINTERFACE_H
#define VEMORA_FACTORYINTERFACE_H

namespace vmr {

class Plugin;
struct PluginContext;

class FactoryInterface {
public:
  // A new plug-in object built from context (null for an object that only
  // answers metadata); the caller owns it.
  virtual Plugin *createPluginObject(PluginContext *context) = 0;

protected:
  ~FactoryInterface() = default;
};

} // namespace vmr

#endif
