// Refusing a command whose output would destroy one of its inputs, or whose
// two outputs are one file, before anything is read or written.
//
// Two paths are the same file when they reach the same device and inode,
// through any number of hard or symbolic links; "-" is the file behind
// standard input (for an input) or standard output (for an output), when
// that is a regular file. An output that does not exist yet is identified by
// the directory that will hold it and its name there (a dangling symbolic
// link by the file it would create), so "out.tsv" and "./out.tsv" are one
// output. Devices, pipes and sockets are never the same file as anything:
// writing /dev/null twice destroys nothing.
#ifndef VEMORA_GRAPHIO_SAMEFILE_H
#define VEMORA_GRAPHIO_SAMEFILE_H

#include <string>
#include <vector>

namespace vmr::graphio {

// A path and what it is to the command, as the message names it ("the
// input", "the ground truth", "the summary").
struct RoleOfFile {
  std::string path;
  std::string role;
};

// Throws InputError naming the output and the file it clashes with when an
// output is the same file as an input or as an earlier output. Empty paths
// are left out.
void refuseSameFiles(const std::vector<RoleOfFile> &inputs, const std::vector<RoleOfFile> &outputs);

} // namespace vmr::graphio

#endif
