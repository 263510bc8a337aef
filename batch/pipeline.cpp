#include "batch/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/csv_records.h"
#include "batch/text_encoding.h"
#include "model/utf8.h"

namespace kvo::batch {
namespace {

constexpr std::size_t kChunkRecords = 4096;
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;
// What the chunks in flight may cost together, whatever -j is; one chunk is let in even when it
// alone costs more. A wide record costs far more to split than to hold (see ChunkCost).
constexpr std::size_t kInFlightBytes = std::size_t{64} << 20;

struct RecordRef {
  std::uint32_t offset, length;
  bool malformed;  // reported so without splitting: too long, or a quote that cannot close
};

struct Chunk {
  std::uint64_t sequence = 0;
  std::uint64_t firstRow = 0;
  std::uint64_t inputEnd = 0;  // bytes of input consumed up to this chunk's end
  std::string text;
  std::vector<RecordRef> records;
  std::size_t longestRecord = 0;
  std::size_t cost = 0;  // bytes counted against kInFlightBytes while in flight
  std::string out;
  StatusCounts counts{};
};

std::size_t OutputReserve(const Chunk& chunk, const RowRules& rules) {
  return chunk.records.size() * (rules.format.texts ? 640 : 128);
}

// The bytes a chunk takes from being read to being written: its text, its output, and the
// worker's split buffers for its longest record (a view per field, a field per byte at most,
// and an unquoting copy).
std::size_t ChunkCost(const Chunk& chunk, const RowRules& rules) {
  const std::size_t split =
      (chunk.longestRecord + 1) * sizeof(std::string_view) + chunk.longestRecord;
  return chunk.text.size() + OutputReserve(chunk, rules) + split;
}

// Buffers of the splitting, reused from record to record.
struct SplitBuffers {
  std::vector<std::string_view> fields;
  std::string scratch;
};

void ReportOne(std::string_view record, bool malformed, std::uint64_t row, const RowRules& rules,
               SplitBuffers& buffers, std::string& out, StatusCounts& counts) {
  const bool split =
      !malformed && SplitRecord(record, rules.format.delimiter, buffers.fields, buffers.scratch);
  counts.Add(AppendRow(row, split ? &buffers.fields : nullptr, rules.layout, rules.cells,
                       rules.format, out));
  if (rules.countNotUtf8 && !IsValidUtf8(record)) ++counts.notUtf8;
}

void ProcessChunk(Chunk& chunk, const RowRules& rules, SplitBuffers& buffers) {
  chunk.out.reserve(OutputReserve(chunk, rules));
  std::uint64_t row = chunk.firstRow;
  for (const RecordRef& r : chunk.records) {
    ReportOne(std::string_view(chunk.text).substr(r.offset, r.length), r.malformed, row++, rules,
              buffers, chunk.out, chunk.counts);
  }
}

// The shared state of one run, guarded by one mutex: chunks wait in `work` for a worker and
// in `done` (by sequence) for the writer. A chunk is in flight from its reading to its
// writing; both their number and their cost in bytes are bounded.
class Run {
 public:
  Run(InputReader& input, const RowRules& rules, unsigned threads)
      : input_(input), rules_(rules), limit_(std::max(4u, 2 * threads)), done_(limit_) {}

  void ReadAll();
  void Work();
  std::unique_ptr<Chunk> NextDone();  // nullptr at the end or after a failure
  void Release(const Chunk& chunk);   // the writer has finished with a chunk
  void Fail(std::exception_ptr error);
  void Stop();
  std::exception_ptr Error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  bool Push(std::unique_ptr<Chunk> chunk);

  InputReader& input_;
  const RowRules& rules_;
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Chunk>> work_;
  // Split buffers of no worker, most recently used last. A worker takes a set for each chunk
  // rather than keeping its own, so that a wide record's buffers exist only as many times as
  // such chunks are worked on at once, not once for each of -j workers.
  std::vector<std::unique_ptr<SplitBuffers>> spareBuffers_;
  std::vector<std::unique_ptr<Chunk>> done_;  // slot sequence % limit_
  std::size_t inFlight_ = 0;
  std::size_t inFlightBytes_ = 0;
  std::uint64_t nextToWrite_ = 0;
  std::uint64_t chunksRead_ = 0;
  bool readingDone_ = false;
  bool stopped_ = false;
  std::exception_ptr error_;
};

bool Run::Push(std::unique_ptr<Chunk> chunk) {
  chunk->cost = ChunkCost(*chunk, rules_);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    return stopped_ || inFlight_ == 0 ||
           (inFlight_ < limit_ && inFlightBytes_ + chunk->cost <= kInFlightBytes);
  });
  if (stopped_) return false;
  ++inFlight_;
  inFlightBytes_ += chunk->cost;
  ++chunksRead_;
  work_.push_back(std::move(chunk));
  changed_.notify_all();
  return true;
}

void Run::ReadAll() {
  try {
    std::uint64_t sequence = 0;
    auto chunk = std::make_unique<Chunk>();
    auto send = [&] {
      chunk->sequence = sequence++;
      chunk->inputEnd = input_.Consumed();
      const std::uint64_t next = chunk->firstRow + chunk->records.size();
      if (!Push(std::move(chunk))) return false;
      chunk = std::make_unique<Chunk>();
      chunk->firstRow = next;
      return true;
    };
    chunk->firstRow = 1;  // rows count from 1, the header not included
    while (const std::optional<InputRecord> record = input_.Next()) {
      const auto offset = static_cast<std::uint32_t>(chunk->text.size());
      chunk->text += record->text;
      chunk->records.push_back({offset, static_cast<std::uint32_t>(record->text.size()),
                                record->tooLong || record->malformed});
      chunk->longestRecord = std::max(chunk->longestRecord, record->text.size());
      if ((chunk->records.size() >= kChunkRecords || chunk->text.size() >= kChunkBytes) &&
          !send()) {
        return;
      }
    }
    if (!chunk->records.empty() && !send()) return;
    std::lock_guard lock(mutex_);
    readingDone_ = true;
    changed_.notify_all();
  } catch (...) {
    Fail(std::current_exception());
  }
}

void Run::Work() {
  for (;;) {
    std::unique_ptr<Chunk> chunk;
    std::unique_ptr<SplitBuffers> buffers;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !work_.empty() || readingDone_ || stopped_; });
      if (stopped_ || work_.empty()) return;
      chunk = std::move(work_.front());
      work_.pop_front();
      if (spareBuffers_.empty()) {
        buffers = std::make_unique<SplitBuffers>();
      } else {
        buffers = std::move(spareBuffers_.back());
        spareBuffers_.pop_back();
      }
    }
    ProcessChunk(*chunk, rules_, *buffers);
    std::lock_guard lock(mutex_);
    spareBuffers_.push_back(std::move(buffers));
    const std::size_t slot = chunk->sequence % limit_;
    done_[slot] = std::move(chunk);
    changed_.notify_all();
  }
}

std::unique_ptr<Chunk> Run::NextDone() {
  std::unique_lock lock(mutex_);
  const std::size_t slot = nextToWrite_ % limit_;
  changed_.wait(lock, [&] {
    return stopped_ || done_[slot] != nullptr || (readingDone_ && nextToWrite_ == chunksRead_);
  });
  if (stopped_ || done_[slot] == nullptr) return nullptr;
  ++nextToWrite_;
  return std::move(done_[slot]);
}

void Run::Release(const Chunk& chunk) {
  std::lock_guard lock(mutex_);
  --inFlight_;
  inFlightBytes_ -= chunk.cost;
  changed_.notify_all();
}

void Run::Fail(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  if (!error_) error_ = std::move(error);
  stopped_ = true;
  changed_.notify_all();
}

void Run::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace

StatusCounts RunPipeline(InputReader& input, const RowRules& rules, unsigned threads,
                         const std::function<void(std::string_view)>& write,
                         const ProgressCallback& progress) {
  Run run(input, rules, threads);
  std::vector<std::jthread> workers;
  std::jthread reader([&] { run.ReadAll(); });
  for (unsigned i = 0; i < std::max(1u, threads); ++i) workers.emplace_back([&] { run.Work(); });
  StatusCounts counts{};
  std::uint64_t rows = 0;
  try {
    while (std::unique_ptr<Chunk> chunk = run.NextDone()) {
      write(chunk->out);
      counts += chunk->counts;
      rows += chunk->records.size();
      if (progress) progress(rows, chunk->inputEnd);
      run.Release(*chunk);
    }
  } catch (...) {
    run.Fail(std::current_exception());
  }
  run.Stop();
  reader.join();
  workers.clear();
  if (const std::exception_ptr error = run.Error()) std::rethrow_exception(error);
  return counts;
}

StatusCounts ReportInput(InputReader& input, const RowRules& rules, std::string& out) {
  SplitBuffers buffers;
  StatusCounts counts{};
  std::uint64_t row = 1;
  while (const std::optional<InputRecord> record = input.Next()) {
    ReportOne(record->text, record->tooLong || record->malformed, row++, rules, buffers, out,
              counts);
  }
  return counts;
}

StatusCounts ReportRecords(const std::vector<std::string_view>& records, std::uint64_t firstRow,
                           const RowRules& rules, std::string& out) {
  SplitBuffers buffers;
  StatusCounts counts{};
  for (const std::string_view record : records) {
    ReportOne(record, false, firstRow++, rules, buffers, out, counts);
  }
  return counts;
}

}  // namespace kvo::batch
