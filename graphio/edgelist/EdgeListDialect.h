// EdgeListDialect: how an edge list is written — its delimiter, which of its
// lines marked '#' or '%' are comments, and whether its first data line is a
// header — decided from the first lines of the file, unless ReadOptions says
// it outright.
//
// The sample is the complete lines of the first 64 KiB (at least the first
// line), up to the 1000th that is not blank; it depends on the content
// only, never on how it is read. A sample of blanks and comments only, with
// more content after it, decides nothing: its lines are skipped as the lines
// before the first data line are, and the next sample is taken after them,
// so that a file may start with any number of comments. A line is "marked" when its first non-blank
// byte is '#' or '%', "plain" when it is not blank and not marked.
//
// Delimiter, when Auto, from the plain sampled lines (the marked ones whose
// mark is followed by text when there are none):
// - Tab when every one holds a tab;
// - else Semicolon when every one holds a semicolon that separates fields
//   as CSV does (outside double quotes and outside braces and brackets);
// - else Comma when every one holds such a comma ("a b {'weight': 1,
//   'color': 'red'}", as networkx writes attributes, stays blank-separated);
// - else Space.
// A note tells where the choice could surprise: commas or semicolons chosen
// while names hold blanks, blanks chosen while names hold commas, blanks
// chosen because only some lines hold tabs.
//
// Comments, when Auto (CommentRule::Shaped, EdgeListFields.h): before the
// first data line, a marked line is a comment when its mark is followed by a
// blank or the line end ("# Nodes: 4"); one whose mark is followed by text
// ("#python #rstats", as networkx writes names that begin with '#') is data
// when it splits without a fault into fields shaped like those of the plain
// lines (two, three, more, or two and an attribute dictionary; any shape
// when there are no plain lines), else a comment. After the first data line the same holds for
// blank-separated files, while CSV, TSV and semicolon files hold no comments: a marked line that
// splits into two names is data. One note for the file counts the marked lines read as data,
// another the marked comments that split like data, each with its first line and the option that
// takes them the other way (--comments all, --comments none).
//
// Header, when Auto: the first data line is a header when its first two
// fields appear nowhere else in the sample as a node name, and the file
// shows that it names columns, by one of:
// - a further column: the line holds a word where every other sampled line
//   holds a number ("weight" over weights, Gephi's "Id");
// - a name column: the line holds a word where at least two more lines all
//   hold numbers ("source,target" over node numbers);
// - joined names: the line's two fields are not numbers, at least two more
//   lines follow, and at least half of them share a name with another line
//   (an edge list's names repeat; a header's do not).
// pandas' index form, an empty first field over a column of row numbers
// (",source,target,weight" then "0,a,b,1.0"), is a header, and the first
// column of every line is dropped. Each header taken gives a note, and so
// does a first line kept as an edge that might have been one (a word over
// one line of numbers; in CSV or TSV, too few lines after it to tell), each
// naming the option that does the other (--no-header, --header).
//
// The first plain line also tells when the file is plainly another format:
// XML ("<?xml", "<graphml", ...) or GML ("graph [", igraph's "Creator
// \"...\""); that is an InputError naming the --input-format to use. So is
// a sampled data line with DOT's or JSON's tokens as a field ("->", "--",
// "{", "}", "[", "]", "[label=..."): no edge list holds them.
#ifndef VEMORA_GRAPHIO_EDGELISTDIALECT_H
#define VEMORA_GRAPHIO_EDGELISTDIALECT_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/edgelist/EdgeListFields.h"
#include "graphio/graph/LineCounts.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vmr::graphio {

struct EdgeListDialect {
  Delimiter delimiter = Delimiter::Space; // never Auto
  bool header = false;
  std::size_t headerLine = 0; // the header's line (1-based) when there is one
  // How the lines from dataStart on are taken.
  edgelist::LineRules rules;
  // Where the lines left to the tokenizer begin: past the header, else at the
  // first data line (0 when the sample holds none); the lines before it.
  std::size_t dataStart = 0;
  std::size_t dataStartLine = 0;
  // The lines before dataStart: comments, blanks, the header; and the marked
  // comments among them that split like data.
  LineCounts skipped;
  std::size_t markedComments = 0, firstMarkedComment = 0;
  // The sample holds no data line: each of its lines is a blank or a comment.
  bool commentsOnly = false;
};

// The bytes the sample is taken from: at most this many, in complete lines.
constexpr std::size_t dialectSampleBytes = std::size_t(64) << 10;

// sample: complete lines from the start of the input (byte-order mark
// removed), or after linesBefore lines of comments and blanks; a last line
// without its line end is taken as complete. Throws InputError when the
// content is another format, or binary (a NUL byte).
EdgeListDialect chooseDialect(std::string_view sample, const ReadOptions &options,
                              const std::string &file, const NoteSink &notes,
                              std::size_t linesBefore = 0);

} // namespace vmr::graphio

#endif
