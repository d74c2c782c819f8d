// The ring of jobs and its workers.
//
// Job k lives in slot k mod the ring's size. The calling thread fills and
// submits jobs in order and takes them back in order; a slot is filled again
// only after its job was taken, which waited for that job's event, so a
// worker and the calling thread never touch a job at once. Each submission
// adds one to the semaphore; a worker that takes a unit claims the next job
// number under the mutex, does it and sets its slot's event. To stop,
// the pool raises the flag and adds a unit per worker, so each wakes, sees
// the flag and ends.
#include "archive/block_pool.h"

#include <algorithm>

namespace archive {

TRBlockPool::TRBlockPool(uint32_t workers, Work work)
    : work_(work), jobs_(std::max(workers, 1u) * kJobsPerWorker) {
  bool can_wait = submitted_jobs_.valid();
  for (size_t i = 0; i < jobs_.size(); ++i) {
    done_.emplace_back(new platform::Event);
    can_wait = can_wait && done_.back()->valid();
  }
  if (workers < 2 || !can_wait) return;
  for (uint32_t i = 0; i < workers; ++i) {
    std::unique_ptr<platform::Thread> thread(new platform::Thread);
    if (!thread->Start(RunWorker, this)) break;
    threads_.push_back(std::move(thread));
  }
}

TRBlockPool::~TRBlockPool() {
  {
    platform::MutexLock lock(&mutex_);
    stopping_ = true;
  }
  if (!threads_.empty()) submitted_jobs_.Release(static_cast<uint32_t>(threads_.size()));
  for (auto& thread : threads_) thread->Join();
}

TRBlockPool::Job* TRBlockPool::Free() {
  if (submitted_ - taken_ == jobs_.size()) return nullptr;
  Job* job = &jobs_[submitted_ % jobs_.size()];
  job->status = 0;
  return job;
}

void TRBlockPool::Submit() {
  const uint32_t slot = static_cast<uint32_t>(submitted_ % jobs_.size());
  ++submitted_;
  if (threads_.empty()) {
    Do(&jobs_[slot], &inline_codec_);
    return;
  }
  submitted_jobs_.Release(1);
}

TRBlockPool::Job* TRBlockPool::Take() {
  const uint32_t slot = static_cast<uint32_t>(taken_ % jobs_.size());
  ++taken_;
  if (!threads_.empty()) done_[slot]->Wait(platform::kWaitForever);
  return &jobs_[slot];
}

void TRBlockPool::Do(Job* job, Codec* codec) const {
  if (job->status != 0) return;
  if (work_ == Work::kRestore) {
    job->status = codec->restorer.Restore(&job->stored, job->key, job->data.data());
  } else if (!codec->packer.Pack(job->data.data(), static_cast<uint32_t>(job->data.size()),
                                 job->flags, job->key, &job->stored)) {
    job->status = 1;
  }
}

TRBlockPool::Job* TRBlockPool::Claim(uint32_t* slot) {
  submitted_jobs_.Acquire();
  platform::MutexLock lock(&mutex_);
  if (stopping_) return nullptr;
  *slot = static_cast<uint32_t>(claimed_++ % jobs_.size());
  return &jobs_[*slot];
}

void TRBlockPool::RunWorker(void* pool_pointer) {
  TRBlockPool* pool = static_cast<TRBlockPool*>(pool_pointer);
  // Its coders' models are the worker's own, made on first use.
  Codec codec;
  uint32_t slot = 0;
  while (Job* job = pool->Claim(&slot)) {
    pool->Do(job, &codec);
    pool->done_[slot]->Set();
  }
}

}  // namespace archive
