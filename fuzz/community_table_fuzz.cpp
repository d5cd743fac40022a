// libFuzzer target: the bytes as a community table (any form it reads), read,
// written back as tsv and as csv with the writers' own field escapes, and
// read again. A reader error other than InputError, or a table that does not
// come back with the same nodes in the same order and the same labels,
// aborts: the reader undoes exactly what the writers do, for every name.
#include "graphio/Errors.h"
#include "graphio/table/CommunityTable.h"
#include "graphio/text/TextCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using vmr::graphio::CommunityTable;
using vmr::graphio::parseCommunityTable;

[[noreturn]] void fault(const std::string &what) {
  std::fprintf(stderr, "community table: %s\n", what.c_str());
  std::abort();
}

std::string written(const CommunityTable &table, char separator) {
  auto field = separator == '\t' ? vmr::graphio::appendTsvField : vmr::graphio::appendCsvField;
  std::string text = "node";
  text.push_back(separator);
  text += "community\n";
  for (unsigned int i = 0; i < table.size(); ++i) {
    field(text, table.nodes.name(i));
    text.push_back(separator);
    field(text, table.labels[table.of[i]]);
    text.push_back('\n');
  }
  return text;
}

void requireSame(const CommunityTable &a, const CommunityTable &b, const char *format) {
  if (a.size() != b.size())
    fault(std::string(format) + ": a different number of nodes");
  for (unsigned int i = 0; i < a.size(); ++i) {
    if (a.nodes.name(i) != b.nodes.name(i))
      fault(std::string(format) + ": node " + std::to_string(i) + " renamed");
    if (a.labels[a.of[i]] != b.labels[b.of[i]])
      fault(std::string(format) + ": node " + std::to_string(i) + " relabelled");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char *>(data), size);
  CommunityTable table;
  try {
    table = parseCommunityTable(bytes, "t");
  } catch (const vmr::graphio::InputError &) {
    return 0;
  }
  if (table.of.size() != table.size() || table.line.size() != table.size())
    fault("rows and communities disagree");
  for (unsigned int c : table.of)
    if (c >= table.labels.size())
      fault("a community number beyond the labels");
  // A table without rows (a json []) has no written form the reader takes:
  // the header alone is refused as a table that lists nothing.
  if (table.size() == 0)
    return 0;
  for (char separator : {'\t', ','}) {
    const char *format = separator == '\t' ? "tsv" : "csv";
    try {
      requireSame(table, parseCommunityTable(written(table, separator), "w"), format);
    } catch (const vmr::graphio::InputError &e) {
      fault(std::string(format) + " written form refused: " + e.describe());
    }
  }
  return 0;
}
