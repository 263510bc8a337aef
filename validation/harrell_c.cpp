#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/harrell_c.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

// A Fenwick tree of counts over the ranks of the risks.
class RankCounts {
 public:
  explicit RankCounts(std::size_t ranks) : tree_(ranks + 1, 0) {}
  void Add(std::size_t rank) {
    for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    ++total_;
  }
  // How many have a rank below `rank`.
  double Below(std::size_t rank) const {
    double sum = 0;
    for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  double Total() const { return total_; }

 private:
  std::vector<double> tree_;
  double total_ = 0;
};

std::vector<std::size_t> RanksOf(std::span<const double> x) {
  std::vector<double> sorted(x.begin(), x.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::size_t> ranks(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    ranks[i] = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), x[i]) -
                                        sorted.begin());
  }
  return ranks;
}

// Each person's comparable pairs: those they win (higher risk, earlier event), lose and tie.
struct PairCounts {
  std::vector<double> concordant, discordant, tied;
  explicit PairCounts(std::size_t n) : concordant(n, 0), discordant(n, 0), tied(n, 0) {}
};

// Pairs in which the person has the earlier event: partners with a later time, or censored at
// the same time (survival counts them as having lived longer).
void CountAsEarlier(std::span<const double> time, std::span<const double> event,
                    const std::vector<std::size_t>& order, const std::vector<std::size_t>& rank,
                    std::size_t ranks, PairCounts& counts) {
  RankCounts later(ranks);
  ForEachTimeGroup(order, time, true, [&](const std::vector<std::size_t>& group) {
    for (std::size_t i : group) {
      if (event[i] == 0) later.Add(rank[i]);
    }
    for (std::size_t i : group) {
      if (event[i] == 0) continue;
      const double below = later.Below(rank[i]), upTo = later.Below(rank[i] + 1);
      counts.concordant[i] += below;
      counts.tied[i] += upTo - below;
      counts.discordant[i] += later.Total() - upTo;
    }
    for (std::size_t i : group) {
      if (event[i] != 0) later.Add(rank[i]);
    }
  });
}

// Pairs in which the person lived longer: partners with an earlier event, or an event at the
// same time when the person is censored then.
void CountAsLater(std::span<const double> time, std::span<const double> event,
                  const std::vector<std::size_t>& order, const std::vector<std::size_t>& rank,
                  std::size_t ranks, PairCounts& counts) {
  RankCounts earlier(ranks);
  const auto count = [&](std::size_t i) {
    const double below = earlier.Below(rank[i]), upTo = earlier.Below(rank[i] + 1);
    counts.discordant[i] += below;
    counts.tied[i] += upTo - below;
    counts.concordant[i] += earlier.Total() - upTo;
  };
  ForEachTimeGroup(order, time, false, [&](const std::vector<std::size_t>& group) {
    for (std::size_t i : group) {
      if (event[i] != 0) count(i);
    }
    for (std::size_t i : group) {
      if (event[i] != 0) earlier.Add(rank[i]);
    }
    for (std::size_t i : group) {
      if (event[i] == 0) count(i);
    }
  });
}

}  // namespace

Concordance HarrellC(std::span<const double> risk, std::span<const double> time,
                     std::span<const double> event) {
  const std::size_t n = risk.size();
  const std::vector<std::size_t> rank = RanksOf(risk);
  const std::size_t ranks = n == 0 ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
  const std::vector<std::size_t> order = ByTime(time, AllRows(n));
  PairCounts counts(n);
  CountAsEarlier(time, event, order, rank, ranks, counts);
  PairCounts asLater(n);
  CountAsLater(time, event, order, rank, ranks, asLater);
  double concordant = 0, discordant = 0, tied = 0;
  for (std::size_t i = 0; i < n; ++i) {
    concordant += counts.concordant[i];
    discordant += counts.discordant[i];
    tied += counts.tied[i];
  }
  const double pairs = concordant + discordant + tied;
  const double somers = (concordant - discordant) / pairs;
  // The infinitesimal jackknife of Somers' d: each person's part in the pair counts.
  double variance = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = counts.concordant[i] + asLater.concordant[i];
    const double d = counts.discordant[i] + asLater.discordant[i];
    const double t = counts.tied[i] + asLater.tied[i];
    const double influence = ((c - d) - somers * (c + d + t)) / pairs;
    variance += influence * influence;
  }
  return {(somers + 1) / 2, std::sqrt(variance) / 2};
}

}  // namespace kvo::validation
