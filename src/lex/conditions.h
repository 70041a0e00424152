#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/char_class.h"
#include "lex/char_reader.h"
#include "lex/decisions.h"

namespace dclsift {

/// One open #if group of the input being read, in the branch it is in.
/// Its lines are kept as read (after the "#"), and put in their written
/// form only when a prototype needs them.
struct ConditionGroup {
  std::uint64_t id = 0;                   // unique within the run
  std::uint64_t branch_serial = 0;        // unique for each branch of each group
  std::string opening_text;               // "ifdef X", as read
  std::vector<std::string> branch_texts;  // "elif Y", "else": the branches after the first
  std::size_t branches = 0;               // how many of `branch_texts` belong to this group
  bool guard = false;                     // an include guard: never written
  bool warned = false;                    // its branches were found not to balance
  std::int64_t opening_line = 0;
  std::int64_t opening_depth = 0;  // brace depth at the opening line
  std::int64_t branch_depth = 0;   // brace depth where the branch began
  int outer_last_char = -1;        // `last_char` before the group opened
  int group_last_char = -1;        // last character that any branch delivered
  // With -D and -U: a branch decided true has been read (the rest of the
  // group is passed over), a branch of unknown value has been read, and
  // the group has a written opening line at all.
  bool decided_true = false;
  bool any_unknown = false;
  bool written_opened = true;

  /// Whether the group reads as the text of one branch alone: -D and -U
  /// decided it true in the first branch that is read, so that its other
  /// branches are as if they were not there.
  [[nodiscard]] bool read_as_content() const noexcept { return decided_true && !any_unknown; }

  /// Which branch the group is in: 0 for the first, then one for each
  /// #elif or #else line read.
  [[nodiscard]] std::size_t branch() const noexcept { return branches; }

  /// The written form of the opening line ("#ifdef X"), and of the line that
  /// began branch `branch` (from 1), put into `line`, whose memory serves
  /// again.
  void opening_line_text(std::string& line) const;
  void branch_line_text(std::size_t branch, std::string& line) const;
};

/// Where a warning about the conditions goes: the line and the text.
struct ConditionWarnings {
  void (*warn)(void* context, std::int64_t line, std::string_view text) = nullptr;
  void* context = nullptr;
};

/// The conditional directives of the input being read (#if, #ifdef,
/// #ifndef, #elif, #elifdef, #elifndef, #else, #endif) and the stack of open
/// groups. Both reading paths hand it every directive line when it is in use
/// (`ReaderState::conditions`); without it, directive lines are only dropped.
///
/// With `skip_alternatives`, a branch that left a construct open (a brace
/// not closed, a statement or a function head not ended) makes the rest of
/// its group, up to its #endif, pass unread: the alternatives of one piece
/// of code are not read as one.
class Conditions {
 public:
  /// With `settings` (of -D and -U), the conditions that they decide are
  /// decided: a branch decided false is passed over unread, one decided
  /// true is read and the rest of its group passed over, and the written
  /// conditions leave the decided ones out.
  Conditions(bool skip_alternatives, ConditionWarnings warnings,
             const MacroSettings* settings = nullptr) noexcept
      : skip_alternatives_(skip_alternatives),
        warnings_(warnings),
        settings_(settings != nullptr && settings->any() ? settings : nullptr),
        observing_(skip_alternatives || warnings.warn != nullptr),
        decides_only_(!observing_ && settings_ != nullptr) {}

  /// Forgets the groups of the previous input.
  void start_input() noexcept;

  /// The open groups, outermost first.
  [[nodiscard]] std::span<const ConditionGroup> groups() const noexcept {
    return std::span(stack_.data(), depth_);
  }

  /// A mark of this moment: the groups open now, each in its branch, are
  /// those whose `branch_serial` is below it for as long as they stay so.
  [[nodiscard]] std::uint64_t mark() const noexcept { return next_serial_; }

  /// How many of the open groups are in a branch begun before `mark`: a
  /// group's branch began after those of the groups around it, so they are
  /// the first ones.
  [[nodiscard]] std::size_t open_since_before(std::uint64_t mark) const noexcept {
    const auto open = groups();
    return static_cast<std::size_t>(std::partition_point(open.begin(), open.end(),
                                                         [mark](const ConditionGroup& group) {
                                                           return group.branch_serial < mark;
                                                         }) -
                                    open.begin());
  }

  /// What tells apart the branches of the written groups among the first
  /// `count` open ones: the serial of the branch of the innermost written
  /// group (no guard, nor one that -D and -U decide), or 0 for none. One
  /// branch of a group lies within one branch of each group around it, so
  /// this tells the whole chain, however deep.
  [[nodiscard]] std::uint64_t written_branch(std::size_t count) const noexcept {
    for (std::size_t i = std::min(count, depth_); i-- > 0;) {
      if (!stack_[i].guard) return stack_[i].branch_serial;
    }
    return 0;
  }

  /// How many of the open groups are no include guard.
  [[nodiscard]] std::size_t unguarded() const noexcept { return unguarded_; }

  /// The depth below which no group has closed, opened or changed branch
  /// since the last call: those groups are as they were then.
  [[nodiscard]] std::size_t take_low_water() noexcept { return std::exchange(low_water_, depth_); }

  /// Whether the reading must keep the brace depth and the last character
  /// delivered exact: only while a group is open or an include guard is
  /// awaited. Outside every group nothing reads them but as differences
  /// from a group's opening, and a group's opening resets them.
  [[nodiscard]] bool tracking() const noexcept {
    return observing_ && (depth_ > 0 || guard_pending_);
  }
  /// Whether the last character delivered must be kept exact. Only -c reads
  /// it in a group, to tell whether a branch left a construct open; without
  /// -c (with -w alone) only an awaited include guard reads it, which must
  /// find nothing delivered since its "#ifndef".
  [[nodiscard]] bool noting() const noexcept {
    // (A guard is only awaited while the conditions observe.)
    return guard_pending_ || (skip_alternatives_ && depth_ > 0);
  }

  /// What becomes of the directive whose "#" has just been read, as the
  /// bytes in hand after it show.
  enum class Fate {
    read,      // the conditions read it: a conditional one, or the
               // "#define" that an include guard waits for
    dropped,   // they need nothing of it
    included,  // an "#include", which the macros need nothing of either
    defined,   // a "#define" that they need nothing of, for the macros
  };
  /// Most directives ("#include", "#define") are settled here, without a
  /// call.
  [[nodiscard]] Fate fate_of(const InputStream& in) noexcept {
    const unsigned char* at = in.pos();
    const unsigned char* end = in.end();
    // Most are "#include", which ends any wait for a guard's "#define",
    // "#define" (while no guard waits for one), and the conditional ones,
    // told by their first two letters as `drops_unsettled` tells them.
    if (end - at >= 2) {
      switch (at[0]) {
        case 'i':
          if (at[1] == 'n') {
            guard_pending_ = false;
            return Fate::included;
          }
          if (at[1] == 'f') return Fate::read;
          break;
        case 'e':
          if (at[1] == 'n' || at[1] == 'l') return Fate::read;
          break;
        case 'd':
          if (!guard_pending_) return Fate::defined;
          break;
        default:
          break;
      }
    }
    return drops_unsettled(at, end) ? Fate::dropped : Fate::read;
  }

  /// Reads a directive line whose "#" has been read at the start of a line,
  /// through its newline, which is returned (or -1 at end of input), as the
  /// plain reader drops such a line. `skip_rest` reads the rest of a line
  /// that is no conditional as the calling path does it, and returns what
  /// it ends with.
  int read_directive(InputStream& in, ReaderState& state,
                     int (*skip_rest)(InputStream&, ReaderState&)) {
    if (in.reference_path()) return read_directive_by_rules(in, state, skip_rest);
    return decides_only_ ? read_decided_in_hand(in, state, skip_rest)
                         : read_observed_in_hand(in, state, skip_rest);
  }

 private:
  // The rest of `fate_of`: whether the directive is no conditional one.
  [[nodiscard]] bool drops_unsettled(const unsigned char* at, const unsigned char* end) noexcept {
    while (at != end && (*at == ' ' || *at == '\t')) ++at;
    if (at == end || (char_class(*at) & kKeyword) == 0) return false;
    // Told by the first two letters.
    bool conditional = false;
    switch (*at) {
      case 'i':
      case 'e':
        // A backslash pair or a comment may stand after the first letter.
        if (end - at < 2 || (char_class(at[1]) & kKeyword) == 0) return false;
        conditional = *at == 'i' ? at[1] == 'f' : at[1] == 'l' || at[1] == 'n';
        break;
      case 'd':
        conditional = guard_pending_;  // the define that a guard waits for
        break;
      default:
        break;
    }
    if (!conditional) guard_pending_ = false;
    return !conditional;
  }

  int read_directive_by_rules(InputStream& in, ReaderState& state,
                              int (*skip_rest)(InputStream&, ReaderState&));
  // Whether a branch line or an #endif read now finds the braces of the
  // innermost group unbalanced, which -w warns of on its line.
  [[nodiscard]] bool breaks_balance(const ReaderState& state) const noexcept;
  // `decided`: the truth of its condition, when -D and -U decided it.
  void open_group(ReaderState& state, std::string_view keyword, std::string_view rest,
                  std::int64_t line, const Truth* decided = nullptr);
  // Conditions that only decide (-D, -U without -c or -w) keep no texts:
  // an #if, #ifdef, #ifndef, #else or #endif line whose keyword and text lie
  // plain in hand is read where it stands, through its newline (returned),
  // as the rules would read it; any other by `read_directive_by_rules`.
  int read_decided_in_hand(InputStream& in, ReaderState& state,
                           int (*skip_rest)(InputStream&, ReaderState&));
  // The same for an opening line, whose keyword runs from `word` to `end`.
  [[gnu::noinline]] int read_opening_decided(InputStream& in, ReaderState& state,
                                             int (*skip_rest)(InputStream&, ReaderState&),
                                             const unsigned char* word, const unsigned char* end);
  // With -c or -w: an #endif line whose keyword lies plain in hand is read
  // where it stands, as the rules would read it; any other by
  // `read_directive_by_rules`.
  int read_observed_in_hand(InputStream& in, ReaderState& state,
                            int (*skip_rest)(InputStream&, ReaderState&));
  int read_guard_definition(InputStream& in, ReaderState& state,
                            int (*skip_rest)(InputStream&, ReaderState&));
  // A group whose opening line has been read through its newline, decided by
  // -D and -U (`decided`, when its truth is known already): opened, and
  // passed over to the branch that is read. Returns the character that ends
  // what was read.
  int open_decided(InputStream& in, ReaderState& state, std::string_view keyword,
                   std::string_view rest, std::int64_t line, const Truth* decided = nullptr);
  // The same for `read_decided_in_hand`, which keeps no texts: a group
  // opened with its condition decided `truth`, and the innermost closed.
  [[gnu::always_inline]] void open_deciding(Truth truth);
  [[gnu::always_inline]] ConditionGroup& push_group();
  void close_decided() noexcept;
  int change_branch_deciding(InputStream& in, ReaderState& state);
  int change_branch(InputStream& in, ReaderState& state, std::string_view keyword,
                    std::int64_t line);
  // `line_read`: the #endif line was read as a directive line, not passed
  // over with a branch.
  void close_group(ReaderState& state, std::int64_t line, bool line_read);
  // With -D and -U, at an #endif: counted as the settings leave it (see
  // `change_kept_lines`).
  [[gnu::noinline]] void count_closing_line(ReaderState& state, const ConditionGroup& group,
                                            bool line_read) noexcept;
  // While the conditions observe, `ReaderState::directives` counts the
  // directive lines of the text as -D and -U leave it: a line read that they
  // take out of it is taken back (-1), and one found while passing over a
  // branch that stays in it is counted (1).
  void change_kept_lines(ReaderState& state, int lines) noexcept {
    if (observing_) state.directives += static_cast<std::uint64_t>(lines);
  }
  // A branch line met while a group is passed over: its keyword, where the
  // text after the keyword begins in `raw_`, and its line.
  struct BranchLine {
    std::string keyword;
    std::size_t rest_begin = 0;
    std::int64_t line = 0;
  };
  int pass_over_group(InputStream& in, ReaderState& state, BranchLine* branch);
  // After an opening line decided false: passes over the branches decided
  // false, to the one that is read or through the #endif.
  [[gnu::noinline]] int pass_over_false_branch(InputStream& in, ReaderState& state);
  int skip_rest_of_group(InputStream& in, ReaderState& state) {
    return pass_over_group(in, state, nullptr);
  }
  int decide_branches(InputStream& in, ReaderState& state, BranchLine branch, bool after_reading);
  Truth decide(std::string_view keyword, std::string_view rest, std::int64_t line);
  [[gnu::noinline]] void warn_unreadable(std::string_view keyword, std::string_view rest,
                                         std::int64_t line);
  void make_transparent(ConditionGroup& group) noexcept;
  void begin_branch(ReaderState& state, ConditionGroup& group) noexcept;
  void check_guard_definition(const ReaderState& state, std::string_view keyword,
                              std::string_view rest);
  void warn_unbalanced(ConditionGroup& group, std::string_view keyword, std::int64_t line);

  bool skip_alternatives_;
  ConditionWarnings warnings_;
  const MacroSettings* settings_;  // null: nothing is decided
  bool observing_;
  bool decides_only_;                  // -D or -U, without -c or -w
  std::vector<ConditionGroup> stack_;  // the open groups are the first `depth_`, the rest kept
  std::size_t depth_ = 0;              // for their memory
  std::size_t unguarded_ = 0;          // open groups that are no include guard
  std::size_t low_water_ = 0;          // see `take_low_water`
  std::uint64_t next_serial_ = 1;
  std::string pending_guard_;  // the name that the next line must define
  bool guard_pending_ = false;
  std::string raw_;      // the directive line being read
  std::string keyword_;  // its keyword
};

/// Whether the reading of `state` must keep what the directives read exact.
[[nodiscard]] inline bool tracks_delivered(const ReaderState& state) noexcept {
  return state.conditions != nullptr && state.conditions->tracking();
}
/// Whether it must keep the last character delivered exact too.
[[nodiscard]] inline bool notes_delivered(const ReaderState& state) noexcept {
  return state.conditions != nullptr && state.conditions->noting();
}

/// The written form of a directive's text after its "#": runs of white
/// space turned into one space, none at either end; appended to `text`, or
/// as a string of its own.
void append_normalized_directive(std::string_view raw, std::string& text);
[[nodiscard]] std::string normalize_directive(std::string_view raw);

/// The name that `#ifndef X`, `#if !defined(X)` or `#if !defined X` tests,
/// given the keyword and the text after it; empty when it is none of these.
[[nodiscard]] std::string_view guard_name(std::string_view keyword, std::string_view rest);

}  // namespace dclsift
