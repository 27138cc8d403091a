#pragma once
// An image that may still have to be made: either there from the start, or made from a recipe
// (the full-size copy of a start file that was shrunk while it was decoded). Making it begins
// on a worker thread when Start is called, or on the asking thread when Get comes first; Get
// waits for it. Dropping the holder stops the work and waits for the worker.

#include <functional>
#include <memory>
#include <optional>

#include "imaging/image.h"

namespace vexlor {

class DeferredImage {
 public:
  // Makes the image; it should stop early (its result is then unused) once `stop` says so.
  using Recipe = std::function<std::optional<Image>(const std::function<bool()>& stop)>;

  DeferredImage();
  explicit DeferredImage(std::unique_ptr<Image> ready);
  static DeferredImage Later(Recipe recipe);
  ~DeferredImage();
  DeferredImage(DeferredImage&&) noexcept;
  DeferredImage& operator=(DeferredImage&&) noexcept;
  DeferredImage(const DeferredImage&) = delete;
  DeferredImage& operator=(const DeferredImage&) = delete;

  // Whether there is an image, made or to be made.
  explicit operator bool() const { return state_ != nullptr; }
  // Begins making the image on a worker thread; nothing when it is made or being made.
  // `made`, when given, is called on the worker once the image is made (or could not be).
  void Start(std::function<void()> made = {});
  // Whether the image is made (or could not be): Get would not wait.
  bool Made() const;
  // The image, waiting for it (or making it here) when needed; null when it could not be made.
  Image* Get() const;
  // The image, waiting for it as Get does, handed over; the holder is empty afterwards.
  std::unique_ptr<Image> Take();
  // Drops the image, stopping the work first.
  void reset();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vexlor
