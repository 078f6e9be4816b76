// The whole pass's second reader: a thread that reads the list's blocks into a ring ahead of
// the calling thread, which works on the lines of each block in order.
//
// Either thread reads the next block nobody has claimed yet: the helper whenever the ring has
// room, the caller whenever the block it needs next is not there yet. So the caller never waits
// for the helper unless the helper is reading that very block: on this VM the helper's copy of
// the file ran up to three times slower than the caller's own at times (with the two threads
// on cores far apart, each block's bytes then cross between their caches twice), and a caller
// that only waited for it was slower than reading alone.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "filelist/block_reader.hpp"

namespace kestrol {

std::int64_t DefaultReadThreadFrom() {
  static const std::int64_t from = std::thread::hardware_concurrency() > 1
                                       ? kReadThreadFrom
                                       : std::numeric_limits<std::int64_t>::max();
  return from;
}

namespace detail {
namespace {

// The blocks read ahead of the one being fed, at most.
constexpr std::uint64_t kSlots = 8;

// How long a thread looks for the other's next step before it sleeps: about the time a read of
// a block takes from the page cache. Waking a sleeping thread took longer than reading a block
// on this VM, so a pass whose lines cost little lost more to sleeping than it gained.
constexpr int kSpins = 4096;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

class BlockAhead {
 public:
  struct Block {
    std::int64_t at = 0;    // its offset in the file
    std::size_t asked = 0;  // the bytes asked of the read
    std::size_t got = 0;    // the bytes it gave
    const char* data = nullptr;
  };

  BlockAhead(ByteFile& file, std::int64_t from, std::int64_t size, std::size_t blockSize)
      : file_(file),
        from_(from),
        blockSize_(blockSize),
        // Each block is followed by the 64 bytes the LF search may read past it.
        stride_((blockSize + 64 + 63) / 64 * 64),
        memory_(std::make_unique<char[]>(kSlots * stride_)),
        size_(size),
        end_((static_cast<std::uint64_t>(size - from) + blockSize - 1) / blockSize) {
    // The helper takes no signal: they stay with the threads that wait for them (the key
    // loop's window and stop signals, Ctrl+C).
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread_ = std::thread([this] { Help(); });
    } catch (...) {
      ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
      throw;
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  ~BlockAhead() {
    stop_.store(true);
    Wake(room_);
    thread_.join();
  }

  BlockAhead(const BlockAhead&) = delete;
  BlockAhead& operator=(const BlockAhead&) = delete;

  // The next block in file order, giving back the one before. Throws what its read threw.
  Block Next() {
    if (holding_) {
      holding_ = false;
      given_.store(++next_, std::memory_order_release);
      Wake(room_);
    }
    Slot& slot = slots_[next_ % kSlots];
    const auto ready = [&] { return slot.done.load(std::memory_order_acquire) == next_ + 1; };
    while (!ready()) {
      if (ReadNextClaimed()) continue;  // read one itself rather than wait
      int spins = 0;
      while (!ready() && spins++ < kSpins) Pause();
      if (!ready()) {
        std::unique_lock lock(mutex_);
        read_.wait(lock, ready);
      }
    }
    holding_ = true;
    if (slot.error) std::rethrow_exception(slot.error);
    return {from_ + static_cast<std::int64_t>(next_ * blockSize_), slot.asked, slot.got,
            memory_.get() + (next_ % kSlots) * stride_};
  }

 private:
  struct Slot {
    std::atomic<std::uint64_t> done{0};  // the number of the block read into it, plus one
    std::size_t asked = 0;
    std::size_t got = 0;
    std::exception_ptr error;
  };

  // The helper thread: reads whatever block is next while the ring has room.
  void Help() {
    while (!stop_.load(std::memory_order_acquire)) {
      const std::uint64_t k = claim_.load(std::memory_order_acquire);
      if (k >= end_.load(std::memory_order_acquire)) return;
      const auto room = [&] {
        return stop_.load(std::memory_order_acquire) ||
               k < given_.load(std::memory_order_acquire) + kSlots;
      };
      if (!room()) {
        int spins = 0;
        while (!room() && spins++ < kSpins) Pause();
        if (!room()) {
          std::unique_lock lock(mutex_);
          room_.wait(lock, room);
        }
        continue;
      }
      ReadNextClaimed();
    }
  }

  // Claims the next block if it is within the ring and reads it; false when there is none.
  bool ReadNextClaimed() {
    std::uint64_t k = claim_.load(std::memory_order_acquire);
    do {
      if (k >= end_.load(std::memory_order_acquire) ||
          k >= given_.load(std::memory_order_acquire) + kSlots)
        return false;
    } while (!claim_.compare_exchange_weak(k, k + 1, std::memory_order_acq_rel));
    Read(k);
    return true;
  }

  // Reads block k into its slot, which nobody uses until it is marked done.
  void Read(std::uint64_t k) {
    Slot& slot = slots_[k % kSlots];
    const std::int64_t at = from_ + static_cast<std::int64_t>(k * blockSize_);
    slot.asked = static_cast<std::size_t>(
        std::min<std::int64_t>(size_ - at, static_cast<std::int64_t>(blockSize_)));
    slot.got = 0;
    slot.error = nullptr;
    try {
      // A block that begins a stretch of the hint asks for the next two.
      if ((at - from_) % kHintAhead < static_cast<std::int64_t>(blockSize_))
        file_.WillNeed(at, 2 * kHintAhead);
      slot.got = file_.ReadAt(memory_.get() + (k % kSlots) * stride_, slot.asked, at);
    } catch (...) {
      slot.error = std::current_exception();
    }
    // A failed or short read is the last block: nothing after it is claimed any more.
    if (slot.error || slot.got < slot.asked) {
      std::uint64_t end = end_.load(std::memory_order_acquire);
      while (k + 1 < end && !end_.compare_exchange_weak(end, k + 1, std::memory_order_acq_rel)) {
      }
    }
    slot.done.store(k + 1, std::memory_order_release);
    Wake(read_);
  }

  // Wakes whoever sleeps on `cv`: taking the mutex orders the wake after a sleeper's last look.
  void Wake(std::condition_variable& cv) {
    { std::lock_guard lock(mutex_); }
    cv.notify_all();
  }

  ByteFile& file_;
  const std::int64_t from_;
  const std::size_t blockSize_;
  const std::size_t stride_;
  const std::unique_ptr<char[]> memory_;
  const std::int64_t size_;
  Slot slots_[kSlots];
  std::atomic<std::uint64_t> claim_{0};  // the next block nobody reads yet
  std::atomic<std::uint64_t> end_;       // the number of blocks there are to read
  std::atomic<std::uint64_t> given_{0};  // blocks the caller is done with
  std::atomic<bool> stop_{false};        // the caller wants no more blocks
  std::uint64_t next_ = 0;               // the caller's block: the one it feeds or waits for
  bool holding_ = false;                 // the caller feeds block next_

  std::mutex mutex_;
  std::condition_variable read_;  // a block was read
  std::condition_variable room_;  // a block was given back, or the helper is to stop
  std::thread thread_;  // started in the constructor's body, once every member above is made
};

}  // namespace

bool ReadAheadOnThread(ListFile& list, std::int64_t from, std::int64_t size,
                       const BlockFeed& feed) {
  std::unique_ptr<BlockAhead> ahead;
  try {
    ahead = std::make_unique<BlockAhead>(list.file, from, size,
                                         std::max<std::size_t>(list.threadBlock, 1));
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the caller reads on its own
  }
  for (;;) {
    const BlockAhead::Block block = ahead->Next();
    const bool last =
        block.at + static_cast<std::int64_t>(block.asked) >= size || block.got < block.asked;
    if (feed(block.data, block.got, block.at, last) || last) break;
  }
  return true;
}

}  // namespace detail
}  // namespace kestrol
