// NameTable: the node names of a graph being read, each stored once.
//
// insert() hashes a name once and either finds it or appends it; the index it
// returns is the name's position in order of first insertion (0, 1, 2, ...),
// which the readers keep equal to the creation order of the nodes. Names are
// copied into a private arena, so the caller's buffer may be reused at once,
// and every string_view handed out stays valid as long as the table.
//
// Cost: insert and find are expected constant time (open addressing with
// linear probing, load factor at most one half); memory is the names' bytes
// plus 24 bytes per name.
#ifndef VEMORA_CLI_NAMETABLE_H
#define VEMORA_CLI_NAMETABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vmr::cli {

class NameTable {
public:
  static constexpr unsigned int npos = 0xFFFFFFFFu;

  NameTable();
  NameTable(NameTable&&) noexcept = default;
  NameTable& operator=(NameTable&&) noexcept = default;

  // The index of name, and whether it was new.
  std::pair<unsigned int, bool> insert(std::string_view name);
  // The index of name, or npos.
  unsigned int find(std::string_view name) const;
  std::string_view name(unsigned int index) const {
    const Entry& e = entries[index];
    return {e.data, e.size};
  }
  unsigned int size() const { return static_cast<unsigned int>(entries.size()); }

private:
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t hash;
  };

  const char* store(std::string_view name);
  void grow();

  std::vector<Entry> entries;
  std::vector<std::uint32_t> slots; // entry index + 1; 0 marks a free slot
  std::vector<std::unique_ptr<char[]>> chunks;
  char* chunkFree = nullptr;
  std::size_t chunkLeft = 0;
};

// A well-mixed 64-bit hash of a byte string.
std::uint64_t hashName(std::string_view name);

} // namespace vmr::cli

#endif
