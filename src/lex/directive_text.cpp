/*
 * Builds a directive's text in `raw` from two sources: runs of plain bytes copied from the buffer,
 * and single bytes from the reader, whose `DirectiveRecord` appends what it drops. The byte a
 * function returns is never in `raw`, so a caller that goes on must append it first.
 */
#include "lex/directive_text.h"

#include "lex/byte_scan.h"

namespace dclsift {

int read_recorded(InputStream& in, ReaderState& state, std::string& raw) {
  DirectiveRecord record{raw};
  return read_uncommented_recording(in, state, record);
}

int read_keyword(InputStream& in, ReaderState& state, std::string& raw, std::string& keyword,
                 std::size_t& keyword_end) {
  keyword.clear();
  int c = read_recorded(in, state, raw);
  while (c >= 0 && c != '\n' && is_white_space(c)) {
    raw.push_back(static_cast<char>(c));
    c = read_recorded(in, state, raw);
  }
  // A comment ends the keyword as a space would: "#if/**/X" is "#if X".
  DirectiveRecord record{raw};
  while (is_keyword_char(c) && !record.comment_seen) {
    keyword.push_back(static_cast<char>(c));
    raw.push_back(static_cast<char>(c));
    c = read_uncommented_recording(in, state, record);
  }
  keyword_end = raw.size();
  return c;
}

int read_line_recorded(InputStream& in, ReaderState& state, std::string& raw) {
  for (;;) {
    const unsigned char* stop = scan_directive(in.pos(), in.end());
    raw.append(reinterpret_cast<const char*>(in.pos()), static_cast<std::size_t>(stop - in.pos()));
    if (stop != in.end() && *stop == '\n') {  // the end of the line, in hand
      in.advance_to(stop + 1);
      return '\n';
    }
    // The reader must start exactly at the stopping byte, or the copied run would be read twice.
    in.advance_to(stop);
    const int c = read_recorded(in, state, raw);
    if (c < 0 || c == '\n') return c;
    raw.push_back(static_cast<char>(c));
  }
}

}  // namespace dclsift
