// vmr::DataMem, a type-erased holder of one value, its typed form
// vmr::TypedValueContainer<TYPE>, and vmr::DataSet, a set of named values
// through which the host hands parameters (and an algorithm's "result"
// property) to a plug-in.
#ifndef VEMORA_DATASET_H
#define VEMORA_DATASET_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vmr {

struct DataMem {
  DataMem() = default;
  virtual ~DataMem() = default;
};

template <typename TYPE> struct TypedValueContainer : public DataMem {
  TYPE value;
  TypedValueContainer() : value() {}
  TypedValueContainer(const TYPE &val) : value(val) {}
  ~TypedValueContainer() override = default;
};

class DataSet {
public:
  DataSet() = default;
  DataSet(const DataSet &) = delete;
  DataSet &operator=(const DataSet &) = delete;

  bool exists(const std::string &key) const { return find(key) != nullptr; }

  // Stores a copy of value under key, replacing any earlier value.
  template <typename T> void set(const std::string &key, const T &value) {
    auto holder = std::make_unique<TypedValueContainer<T>>(value);
    for (auto &entry : data) {
      if (entry.first == key) {
        entry.second = std::move(holder);
        return;
      }
    }
    data.emplace_back(key, std::move(holder));
  }

  // Copies the value stored under key into value; false (value untouched)
  // when there is none or it has another type.
  template <typename T> bool get(const std::string &key, T &value) const {
    auto typed = dynamic_cast<const TypedValueContainer<T> *>(find(key));
    if (typed == nullptr)
      return false;
    value = typed->value;
    return true;
  }

  void remove(const std::string &key) {
    for (auto it = data.begin(); it != data.end(); ++it) {
      if (it->first == key) {
        data.erase(it);
        return;
      }
    }
  }

  unsigned int size() const { return static_cast<unsigned int>(data.size()); }

private:
  const DataMem *find(const std::string &key) const {
    for (const auto &entry : data)
      if (entry.first == key)
        return entry.second.get();
    return nullptr;
  }

  std::vector<std::pair<std::string, std::unique_ptr<DataMem>>> data;
};

} // namespace vmr

#endif
