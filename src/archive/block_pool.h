// TRBlockPool: restores stored records (checksum, unscrambling, decoding),
// or packs data into stored records (compression, scrambling, checksum), on
// a few worker threads while the calling thread reads the next ones and
// uses those done, in the order it handed them out.
//
// The pool is a ring of jobs. The calling thread takes a free job (Free),
// fills its input, and submits it; it takes jobs back in the same order
// (Take), each done or failed. The ring holds kJobsPerWorker jobs per
// worker (as many without workers), each keeping its buffers, so memory
// stays at a few blocks per worker however long the run. Without workers
// the calling thread does each job as it is submitted, and nothing else
// changes.
//
// Workers touch nothing but the jobs they claim and their own coders; all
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
  // What the workers do.
  enum class Work {
    kRestore,  // stored -> data, as TRRecordRestorer does
    kPack,     // data -> stored under `flags`, as TRRecordPacker does
  };

  struct Job {
    TRStoredRecord stored;
    std::vector<uint8_t> data;
    uint32_t flags = 0;  // kPack: the store flags
    CypherKey key{};     // the record key
    // 0 when done; a status set before Submit marks a job that failed
    // already and is only handed back in its turn. Packing failures are 1.
    uint32_t status = 0;
  };

  // Jobs out at a time per worker.
  static constexpr uint32_t kJobsPerWorker = 3;

  // Starts `workers` threads (none for 0 or 1: the calling thread does the
  // work then) doing `work`. Fewer start when the system refuses some.
  TRBlockPool(uint32_t workers, Work work);
  ~TRBlockPool();
  TRBlockPool(const TRBlockPool&) = delete;
  TRBlockPool& operator=(const TRBlockPool&) = delete;

  // The job to fill next, or null when every job of the ring is out. The
  // job is reset (status 0) and keeps its buffers.
  Job* Free();
  // Hands the job Free gave to be done.
  void Submit();
  // The oldest submitted job, waiting until it is done; at least one job
  // must be out. Valid until the next Free.
  Job* Take();

 private:
  // A worker's own packer and restorer, each allocating only when used.
  struct Codec {
    TRRecordPacker packer;
    TRRecordRestorer restorer;
  };

  static void RunWorker(void* pool);
  // Does `job` unless it failed already.
  void Do(Job* job, Codec* codec) const;
  // The job a worker takes next, or null when the pool stops.
  Job* Claim(uint32_t* slot);

  const Work work_;
  std::vector<Job> jobs_;
  std::vector<std::unique_ptr<platform::Event>> done_;  // one per job: done
  std::vector<std::unique_ptr<platform::Thread>> threads_;
  Codec inline_codec_;  // without workers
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
