// ReadSection: the lines of one directory's section, as the list's kind reads them.
//
// The reading seeks to the directory's header (its Offset - 1) and hands each line the kind
// yields (kinds/list_kind.hpp: its text, its LineOffset, its role) to the step, in file order,
// up to the end of the section or of the file. What the lines then become (entries, hits) is
// the caller's: nothing here filters, tags or keeps a line.
#pragma once

#include <memory>
#include <type_traits>

#include "filelist/block_reader.hpp"
#include "kinds/list_format.hpp"
#include "kinds/list_kind.hpp"
#include "kinds/registry.hpp"
#include "model/records.hpp"
#include "platform/interrupt_poll.hpp"

namespace kestrol {

namespace detail {

// Hands the yielded lines to a step(const SectionLine&); a step that returns true stops the
// reading, one that returns nothing never does.
template <class Step>
class StepSink final : public SectionSink {
 public:
  explicit StepSink(Step& step) : step_(step) {}

  void Take(const SectionLine& line) override {
    if (stopped) return;
    if constexpr (std::is_void_v<std::invoke_result_t<Step&, const SectionLine&>>) {
      step_(line);
    } else {
      stopped = static_cast<bool>(step_(line));
    }
  }

  bool stopped = false;

 private:
  Step& step_;
};

}  // namespace detail

// Reads the section of `dir` in a list of kind `format` through `list` (which stays open) and
// calls step(const SectionLine&) for every line of it. An implied directory has no section.
// `poll` is asked every few thousand lines read, skipped ones included, so that a break key
// ends even a huge section at once.
template <class Step>
void ReadSection(ListFile& list, const DirRecord& dir, ListFormat format, const InterruptPoll& poll,
                 Step&& step) {
  if (dir.Implied) return;
  const std::unique_ptr<SectionReader> reader = KindOf(format).section(dir);
  detail::StepSink<std::remove_reference_t<Step>> sink(step);
  PollEvery keys(poll);
  ReadListLines(list, dir.Offset - 1, [&](std::string_view line, std::int64_t offset) {
    keys.Step();
    return !reader->Line(line, offset, sink) || sink.stopped;
  });
}

}  // namespace kestrol
