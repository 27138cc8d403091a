/*
 * Keeps a holder's shared state in one heap State, so a move only moves the pointer and the
 * worker's pointer to that State stays valid. Claim, under the mutex, decides whether Start's
 * worker or the first Get runs Make. Make stores the result, sets made and wakes every waiter on
 * `done`. Destroying the State sets stop, which the recipe sees through its callback, then joins
 * the worker, so reset and the destructor block until the worker returns.
 */
#include "imaging/deferred_image.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace vexlor {

struct DeferredImage::State {
  std::mutex mutex;
  std::condition_variable done;
  Recipe recipe;                 // run once, by whoever claimed it
  bool making = false;           // guarded by mutex
  bool made = false;             // guarded by mutex
  std::unique_ptr<Image> image;  // written before `made`, under mutex
  std::atomic<bool> stop{false};
  std::thread worker;

  // Runs the recipe (claimed by the caller) and records its result.
  void Make() noexcept {
    std::unique_ptr<Image> result;
    try {
      // Claim lets only one caller reach here; moving the recipe out frees its captures when Make
      // ends.
      const Recipe run = std::move(recipe);
      std::optional<Image> made_image = run([this] { return stop.load(); });
      // A result finished after a stop request is dropped, so a stopped make ends with a null
      // image.
      if (made_image && !stop.load()) result = std::make_unique<Image>(std::move(*made_image));
    } catch (const std::exception&) {
      // A throwing recipe counts as a failed make: made is still set below, so waiters wake and
      // Get returns null.
      result.reset();
    }
    {
      std::lock_guard lock(mutex);
      image = std::move(result);
      made = true;
      making = false;
    }
    done.notify_all();
  }

  // True when no one has begun making the image yet: it is then the caller's to make.
  bool Claim() {
    std::lock_guard lock(mutex);
    if (made || making) return false;
    making = true;
    return true;
  }

  // Stop is set before the join so a running recipe can end early instead of finishing its work.
  ~State() {
    stop = true;
    if (worker.joinable()) worker.join();
  }
};

DeferredImage::DeferredImage(std::unique_ptr<Image> ready) {
  if (!ready) return;
  state_ = std::make_unique<State>();
  state_->image = std::move(ready);
  state_->made = true;
}

DeferredImage DeferredImage::Later(Recipe recipe) {
  DeferredImage deferred;
  if (!recipe) return deferred;
  deferred.state_ = std::make_unique<State>();
  deferred.state_->recipe = std::move(recipe);
  return deferred;
}

DeferredImage::DeferredImage() = default;
DeferredImage::~DeferredImage() = default;
DeferredImage::DeferredImage(DeferredImage&&) noexcept = default;
DeferredImage& DeferredImage::operator=(DeferredImage&&) noexcept = default;

void DeferredImage::Start(std::function<void()> made) {
  if (!state_ || !state_->Claim()) return;
  State* state = state_.get();
  try {
    state->worker = std::thread([state, made = std::move(made)] {
      state->Make();
      if (made) made();
    });
  } catch (const std::exception&) {
    // No thread to be had: Get makes it.
    std::lock_guard lock(state->mutex);
    // Clearing making lets the next Get claim the recipe and run it on its own thread.
    state->making = false;
  }
}

bool DeferredImage::Made() const {
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return state_->made;
}

Image* DeferredImage::Get() const {
  if (!state_) return nullptr;
  if (state_->Claim()) state_->Make();
  std::unique_lock lock(state_->mutex);
  // When another thread holds the claim, this sleeps on `done` until Make sets made.
  state_->done.wait(lock, [this] { return state_->made; });
  return state_->image.get();
}

std::unique_ptr<Image> DeferredImage::Take() {
  // Null means no state or a failed make; either way the holder is left empty.
  if (Get() == nullptr) {
    reset();
    return nullptr;
  }
  std::unique_ptr<Image> image;
  {
    std::lock_guard lock(state_->mutex);
    image = std::move(state_->image);
  }
  reset();
  return image;
}

void DeferredImage::reset() { state_.reset(); }

}  // namespace vexlor
