// ReadSection: the lines of one directory's section, as the list's kind reads them.
//
// The reading seeks to the directory's header (its Offset - 1) and hands each line the kind
// yields (kinds/list_kind.hpp: its text, its LineOffset, its role) to the step, in file order,
// up to the end of the section or of the file. What the lines then become (entries, hits) is
// the caller's: nothing here filters, tags or keeps a line.
//
// ReadDirSections: every section of one directory, for a directory whose header the list has
// more than once.
//
// ReadSections: the sections of many directories in one reading, for a pass over the whole
// board; each section's lines are exactly what ReadSection yields for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>

#include "filelist/block_reader.hpp"
#include "kinds/line_rules.hpp"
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

// Calls step(line) and says whether it asks to stop.
template <class Step>
[[gnu::always_inline]] inline bool StepStops(Step& step, const SectionLine& line) {
  if constexpr (std::is_void_v<std::invoke_result_t<Step&, const SectionLine&>>) {
    step(line);
    return false;
  } else {
    return static_cast<bool>(step(line));
  }
}

// One reading of one section that the kinds of a fixed shape (RuleSection) feed inline and
// every other kind through its sink.
template <class Step>
class SectionFeed {
 public:
  SectionFeed(const DirRecord& dir, ListFormat format, Step& step)
      : reader_(KindOf(format).section(dir)),
        rules_(dynamic_cast<RuleSection*>(reader_.get())),
        sink_(step),
        step_(step) {}

  // False when the section ended before this line; `stopped` once the step asked to stop.
  [[gnu::always_inline]] bool Line(std::string_view line, std::int64_t offset) {
    if (rules_ != nullptr)
      return rules_->Feed(line, offset,
                          [this](const SectionLine& l) { sink_.stopped = StepStops(step_, l); });
    return reader_->Line(line, offset, sink_);
  }
  bool Stopped() const { return sink_.stopped; }

 private:
  std::unique_ptr<SectionReader> reader_;
  RuleSection* rules_;
  StepSink<Step> sink_;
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
  detail::SectionFeed<std::remove_reference_t<Step>> feed(dir, format, step);
  PollEvery keys(poll);
  ReadListLines(list, dir.Offset - 1, [&](std::string_view line, std::int64_t offset) {
    keys.Step();
    return !feed.Line(line, offset) || feed.Stopped();
  });
}

// Reads every section of `dir`, a record of `index`, in list order, each as ReadSection reads
// it: a directory whose header the list has more than once lists the files of all of them. A
// step that returns true stops the whole reading.
template <class Step>
void ReadDirSections(ListFile& list, const DirIndex& index, const DirRecord& dir, ListFormat format,
                     const InterruptPoll& poll, Step&& step) {
  const std::size_t count = index.SectionCount(dir);
  if (count == 1) return ReadSection(list, dir, format, poll, step);
  bool stopped = false;
  auto each = [&](const SectionLine& line) {
    stopped = detail::StepStops(step, line);
    return stopped;
  };
  for (std::size_t k = 0; k < count && !stopped; ++k)
    ReadSection(list, index.Section(dir, k), format, poll, each);
}

namespace detail {

// The sections of a directory as ReadSections takes them: those its DirIndex keeps, or its one
// section in a sequence of records of another kind.
inline std::size_t SectionCountIn(const DirIndex& index, const DirRecord& dir) {
  return index.SectionCount(dir);
}
inline DirRecord SectionIn(const DirIndex& index, const DirRecord& dir, std::size_t k) {
  return index.Section(dir, k);
}
template <class Dirs>
std::size_t SectionCountIn(const Dirs&, const DirRecord&) {
  return 1;
}
template <class Dirs>
DirRecord SectionIn(const Dirs&, const DirRecord& dir, std::size_t) {
  return dir;
}

}  // namespace detail

// Reads the sections of the directories of `dirs` (in its order) that pass.Wants(dir) takes,
// implied ones never, each as ReadSection reads it: pass.Begin(dir), then pass.Line(const
// SectionLine&) for each of its lines (true stops the whole reading), then pass.End(dir) (true
// stops it too). `poll` is asked every few thousand lines read. A directory of a DirIndex whose
// header came more than once is begun, read and ended once for each of its sections, in list
// order, given as a record with that section's Offset.
//
// Where the next directory's section begins at a line this reading has come to, the same
// reading goes on, so a board whose sections follow one another is read once, in order, in
// large blocks. A section that begins before where the reading is, or inside a line of it,
// is read by a reading of its own from its own offset, as ReadSection does.
template <class Dirs, class Pass>
void ReadSections(ListFile& list, const Dirs& dirs, ListFormat format, const InterruptPoll& poll,
                  Pass& pass) {
  // A section's step is the pass's Line.
  struct Lines {
    Pass& pass;
    bool operator()(const SectionLine& l) { return pass.Line(l); }
  } lines{pass};
  using Feed = detail::SectionFeed<Lines>;
  auto next = std::begin(dirs);
  const auto last = std::end(dirs);
  std::size_t section = 0;  // of *next, the one read next
  auto skip = [&] {
    while (next != last && (next->Implied || !pass.Wants(*next))) ++next;
  };
  auto startOf = [&] {
    return std::max<std::int64_t>(detail::SectionIn(dirs, *next, section).Offset - 1, 0);
  };
  DirRecord current;  // the section being read
  PollEvery keys(poll);
  bool stopped = false;
  // The first reading goes on over the whole board when its sections follow one another, so
  // it may have the second thread read ahead; later ones, each begun again at a section that
  // lies behind, read alone: a board in no order would start a thread for every section.
  Reading reading = Reading::Whole;
  skip();
  while (next != last && !stopped) {
    std::optional<Feed> feed;
    const DirRecord* dir = nullptr;
    auto begin = [&] {
      current = detail::SectionIn(dirs, *next, section);
      dir = &current;
      if (++section == detail::SectionCountIn(dirs, *next)) {
        section = 0;
        ++next;
      }
      feed.emplace(*dir, format, lines);
      pass.Begin(*dir);
    };
    auto end = [&] {
      feed.reset();
      stopped = pass.End(*dir);
      skip();
    };
    const std::int64_t start = startOf();
    std::int64_t lineStart = start;  // where the line read next begins
    begin();
    ReadListLines(list, start, [&](std::string_view line, std::int64_t offset) {
      keys.Step();
      const std::int64_t at = lineStart;
      // A line with its LF ends where the next one begins; the file's last may have none.
      lineStart = offset + static_cast<std::int64_t>(line.size());
      for (;;) {
        if (!feed) {
          if (next == last) return true;
          const std::int64_t from = startOf();
          if (from > at) return false;  // a line of no section read
          if (from < at) return true;   // read apart, from its own offset
          begin();
        }
        if (feed->Line(line, offset)) {
          stopped = feed->Stopped();
          return stopped;
        }
        if (feed->Stopped()) {
          stopped = true;
          return true;
        }
        end();
        if (stopped) return true;
        // The line that ended one section may begin the next.
      }
    }, reading);
    reading = Reading::Part;
    if (feed && !stopped && !feed->Stopped()) end();
  }
}

}  // namespace kestrol
