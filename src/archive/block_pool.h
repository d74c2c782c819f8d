// TRBlockPool: restores stored records (checksum, unscrambling, decoding) on
// a few worker threads while the calling thread reads the next ones from
// the file and uses the restored ones, in the order it read them.
//
// The pool is a ring of jobs. The calling thread takes a free job (Free),
// fills its stored record, and submits it; it takes jobs back in the same
// order (Take), each restored or failed. At most Capacity() jobs are out at
// a time and each job keeps its buffers, so memory stays at a few blocks
// per worker however long the run. Without workers the calling thread
// restores each job as it is submitted, and nothing else changes.
//
// Workers touch nothing but the jobs they claim and their own restorer; all
// file work stays on the calling thread. Destroying the pool stops its
// workers and waits for them, whatever is still out: no thread outlives the
// call that made the pool.
#ifndef ARCHIVE_BLOCK_POOL_H_
#define ARCHIVE_BLOCK_POOL_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/dex.h"
#include "archive/dex_codec.h"
#include "platform/thread.h"

namespace archive {

class TRBlockPool {
 public:
  struct Job {
    TRStoredRecord stored;  // filled by the caller before Submit
    CypherKey key{};        // the key it was scrambled with
    // 0 to have the job restored; a status set before Submit marks a job
    // that failed already and is only handed back in its turn.
    uint32_t status = 0;
    std::vector<uint8_t> data;  // the restored bytes (stored.data_length)
  };

  // Jobs out at a time per worker.
  static constexpr uint32_t kJobsPerWorker = 3;

  // Starts `workers` threads (none for 0 or 1: the calling thread restores
  // then). Fewer start when the system refuses some.
  explicit TRBlockPool(uint32_t workers);
  ~TRBlockPool();
  TRBlockPool(const TRBlockPool&) = delete;
  TRBlockPool& operator=(const TRBlockPool&) = delete;

  // The job to fill next, or null when Capacity() jobs are out. The job is
  // reset (status 0) and keeps its buffers.
  Job* Free();
  // Hands the job Free gave to be restored.
  void Submit();
  // Whether a submitted job has not been taken back.
  bool Pending() const { return submitted_ != taken_; }
  // The oldest submitted job, waiting until it is restored; requires
  // Pending(). Valid until the next Free.
  Job* Take();

  uint32_t Workers() const { return static_cast<uint32_t>(threads_.size()); }
  uint32_t Capacity() const { return static_cast<uint32_t>(jobs_.size()); }

 private:
  static void RunWorker(void* pool);
  // Restores `job` unless it failed already.
  static void Restore(Job* job, TRRecordRestorer* restorer);
  // The job a worker takes next, or null when the pool stops.
  Job* Claim(uint32_t* slot);

  std::vector<Job> jobs_;
  std::vector<std::unique_ptr<platform::Event>> done_;  // one per job: restored
  std::vector<std::unique_ptr<platform::Thread>> threads_;
  TRRecordRestorer inline_restorer_;  // without workers
  platform::Semaphore submitted_jobs_;
  platform::Mutex mutex_;
  // Guarded by mutex_:
  uint64_t claimed_ = 0;  // jobs taken up by workers
  bool stopping_ = false;
  // Calling thread only:
  uint64_t submitted_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace archive

#endif  // ARCHIVE_BLOCK_POOL_H_
