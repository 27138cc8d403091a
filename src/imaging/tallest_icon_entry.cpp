#include "imaging/tallest_icon_entry.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/decoders/decoder_chain.h"

namespace vexlor {

namespace {

struct Candidate {
  int height;
  int index;
};

// The entries with a declared height, tallest first, in file order among equals; and whether
// any entry's height is unknown (those go to `unknown` when it is given).
std::vector<Candidate> RankedCandidates(int count, const std::function<EntryHeight(int)>& height,
                                        std::vector<int>* unknown) {
  std::vector<Candidate> ranked;
  for (int i = 0; i < count; ++i) {
    const EntryHeight h = height(i);
    if (const auto* declared = std::get_if<DeclaredHeight>(&h)) {
      ranked.push_back({declared->height, i});
    } else if (unknown != nullptr && std::holds_alternative<HeightUnknown>(h)) {
      unknown->push_back(i);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Candidate& a, const Candidate& b) { return a.height > b.height; });
  return ranked;
}

// Whether an entry of this height at this index beats the best so far.
bool Beats(int height, int index, const std::optional<Candidate>& best) {
  return !best || height > best->height || (height == best->height && index < best->index);
}

}  // namespace

EntryHeight PayloadHeight(ByteSpan payload) {
  const ImageDecoder* decoder = RecogniseImage(payload);
  if (decoder == nullptr) return WillNotDecode{};
  if (decoder->declaredSize == nullptr) return HeightUnknown{};
  const std::optional<std::pair<int, int>> size = decoder->declaredSize(payload);
  if (!size) return WillNotDecode{};
  return DeclaredHeight{size->second};
}

std::optional<Image> DecodeTallestEntry(int count, const std::function<EntryHeight(int)>& height,
                                        const std::function<std::optional<Image>(int)>& decode) {
  std::vector<int> unknown;
  const std::vector<Candidate> ranked = RankedCandidates(count, height, &unknown);
  std::optional<Image> image;
  std::optional<Candidate> best;
  const auto consider = [&](int index) {
    std::optional<Image> entry = decode(index);
    if (entry && entry->Height() > 0 && Beats(entry->Height(), index, best)) {
      best = Candidate{entry->Height(), index};
      image = std::move(entry);
    }
  };
  for (const int index : unknown) consider(index);
  for (const Candidate& candidate : ranked) {
    // The rest are no taller, and equally tall ones come later in the file.
    if (!Beats(candidate.height, candidate.index, best)) break;
    consider(candidate.index);
  }
  return image;
}

std::optional<int> FirstTallestCandidate(int count, const std::function<EntryHeight(int)>& height) {
  std::vector<int> unknown;
  const std::vector<Candidate> ranked = RankedCandidates(count, height, &unknown);
  if (!unknown.empty() || ranked.empty()) return std::nullopt;
  return ranked.front().index;
}

}  // namespace vexlor
