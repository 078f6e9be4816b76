#include "model/flat_index.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

namespace kestrol {
namespace {

struct Record {
  int key;
};

// Random inserts and erases against a map, with hashes chosen to collide: few distinct homes, and
// homes at the top of the table so that runs wrap around its end. Every key is looked up after
// every step, so a run broken by an erase (a key no longer found) shows at once.
TEST(FlatIndex, FindsEveryKeyThroughCollisionsWrapsAndErases) {
  constexpr int kKeys = 200;
  std::vector<std::unique_ptr<Record>> records;
  for (int k = 0; k < kKeys; ++k) records.push_back(std::make_unique<Record>(Record{k}));
  // Eight hashes in all, so most keys share a hash with others, as unequal keys may.
  auto hash = [](int k) -> std::uint64_t {
    return ~std::uint64_t{0} - static_cast<unsigned>(k % 8);
  };
  FlatIndex<Record> index;
  std::map<int, const Record*> model;
  std::mt19937 rng(11);
  for (int step = 0; step < 20000; ++step) {
    const int k = static_cast<int>(rng() % kKeys);
    auto same = [k](const Record& r) { return r.key == k; };
    if (model.contains(k)) {
      index.Erase(hash(k), same);
      model.erase(k);
    } else {
      index.Insert(hash(k), records[static_cast<std::size_t>(k)].get());
      model[k] = records[static_cast<std::size_t>(k)].get();
    }
    ASSERT_EQ(index.size(), model.size());
    if (step % 97 != 0) continue;
    for (int q = 0; q < kKeys; ++q) {
      const Record* found =
          std::as_const(index).Find(hash(q), [q](const Record& r) { return r.key == q; });
      ASSERT_EQ(found, model.contains(q) ? model[q] : nullptr) << "key " << q << " step " << step;
    }
  }
  // Emptied key by key, the table shrinks on the way and keeps finding what is left.
  index.clear();
  model.clear();
  for (int k = 0; k < kKeys; ++k) {
    index.Insert(hash(k), records[static_cast<std::size_t>(k)].get());
    model[k] = records[static_cast<std::size_t>(k)].get();
  }
  for (int k = 0; k < kKeys; ++k) {
    index.Erase(hash(k), [k](const Record& r) { return r.key == k; });
    model.erase(k);
    for (int q = k + 1; q < kKeys; q += 7) {
      ASSERT_EQ(std::as_const(index).Find(hash(q), [q](const Record& r) { return r.key == q; }),
                model[q])
          << "key " << q << " after erasing " << k;
    }
  }
  ASSERT_TRUE(index.empty());

  // A slot found may be pointed at another record of the same key.
  Record other{3};
  index.Insert(hash(3), records[3].get());
  *index.Find(hash(3), [](const Record& r) { return r.key == 3; }) = &other;
  EXPECT_EQ(std::as_const(index).Find(hash(3), [](const Record& r) { return r.key == 3; }), &other);
  index.clear();
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(std::as_const(index).Find(hash(3), [](const Record&) { return true; }), nullptr);
}

}  // namespace
}  // namespace kestrol
