/*
 * Parses JSON text into a tree under limits on size, nesting and repeated keys, and reads files
 * under a size cap. A path goes through ReadBoundedFile for its bytes, then through Parse, which
 * drives BoundedSax; that handler forwards the library's events to a tree builder and returns
 * false to stop at a broken limit. Arrays named in a JsonStream are split off: their elements are
 * built one at a time and handed to the callback, while the root keeps an empty array.
 */
#include "engine/core/BoundedJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <type_traits>
#include <vector>

namespace tt {
namespace {

// Builds the tree with the library's own linear builder, counting depth on the way in and routing
// the elements of streamed arrays to a builder of their own.
template <class json>
class BoundedSax {
  using DomBuilder = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  // The false tells the library's builder not to throw on a parse error. The limits, stream,
  // problem and fault are not copied, so they must outlive the handler; problem and fault must not
  // be null.
  BoundedSax(json& root, const JsonLimits& limits, const JsonStream* stream, std::string* problem, JsonFault* fault)
      : root_(root, false), limits_(limits), stream_(stream), problem_(problem), fault_(fault) {}

  bool null() { return Scalar([](DomBuilder& b) { return b.null(); }); }
  bool boolean(bool v) { return Scalar([v](DomBuilder& b) { return b.boolean(v); }); }
  bool number_integer(typename json::number_integer_t v) {
    return Scalar([v](DomBuilder& b) { return b.number_integer(v); });
  }
  bool number_unsigned(typename json::number_unsigned_t v) {
    return Scalar([v](DomBuilder& b) { return b.number_unsigned(v); });
  }
  bool number_float(typename json::number_float_t v, const typename json::string_t& s) {
    return Scalar([v, &s](DomBuilder& b) { return b.number_float(v, s); });
  }
  bool string(typename json::string_t& v) { return Scalar([&v](DomBuilder& b) { return b.string(v); }); }
  bool binary(typename json::binary_t& v) { return Scalar([&v](DomBuilder& b) { return b.binary(v); }); }

  bool start_object(size_t n) {
    if (!Deeper()) return false;
    // One set per open object: [{"a":1},{"a":2}] passes, {"a":1,"a":2} is refused.
    if (limits_.refuseDuplicateKeys) keys_.emplace_back();
    return Begin()->start_object(n);
  }
  bool key(typename json::string_t& k) {
    // Only root members are remembered: in {"list":[{"id":1}]} the nested "id" leaves lastKey_ at
    // "list", the name the callback is given.
    if (depth_ == 1) lastKey_ = k;
    if (limits_.refuseDuplicateKeys && !keys_.empty() && !keys_.back().insert(k).second) {
      *problem_ = "\"" + k + "\" appears twice in the same object";
      fault_->kind = JsonFault::Kind::DuplicateKey;
      fault_->key = k;
      return false;
    }
    return Active()->key(k);
  }
  bool end_object() {
    if (limits_.refuseDuplicateKeys && !keys_.empty()) keys_.pop_back();
    return Close([](DomBuilder& b) { return b.end_object(); });
  }
  bool start_array(size_t n) {
    if (!Deeper()) return false;
    // Deeper has already counted this array, so depth 2 means a direct member of the root. Its
    // opening goes straight to root_, as there is no element builder yet.
    if (depth_ == 2 && stream_ && !streaming_ && stream_->members.count(lastKey_)) {
      streaming_ = true;
      return root_.start_array(n);
    }
    return Begin()->start_array(n);
  }
  bool end_array() {
    // At depth 2 the streamed array itself ends. Close would use the element builder, which Hand
    // has already dropped or which an empty array never made.
    if (streaming_ && depth_ == 2) {
      streaming_ = false;
      --depth_;
      return root_.end_array();
    }
    return Close([](DomBuilder& b) { return b.end_array(); });
  }

  template <class Exception>
  bool parse_error(size_t byte, const std::string&, const Exception& e) {
    // A reason already recorded wins over the library's.
    if (problem_->empty()) {
      *problem_ = std::string("not valid JSON (") + e.what() + ")";
      fault_->kind = JsonFault::Kind::Syntax;
      fault_->byte = byte;
      fault_->detail = e.what();
    }
    return false;
  }

 private:
  bool Deeper() {
    // Counted before the container is built: with maxDepth 2, [[1]] passes and [[[1]]] stops at
    // the third bracket. Scalars add no depth.
    if (++depth_ > limits_.maxDepth) {
      *problem_ = "nested deeper than " + std::to_string(limits_.maxDepth) + " levels";
      fault_->kind = JsonFault::Kind::TooDeep;
      return false;
    }
    return true;
  }
  // A value that begins a streamed element gets a fresh builder.
  DomBuilder* Begin() {
    if (streaming_ && depth_ == 3) {
      element_ = json();
      elementBuilder_.emplace(element_, false);
    }
    return Active();
  }
  // While streaming, this needs a filled elementBuilder_: Begin fills it as an element opens at
  // depth 3, and Scalar handles depth 2 by itself.
  DomBuilder* Active() { return streaming_ ? &*elementBuilder_ : &root_; }
  template <class F>
  bool Scalar(F&& f) {
    // A bare element, such as the 7 in "list":[7], opens no container, so it gets its builder here
    // and is handed over at once.
    if (streaming_ && depth_ == 2) {
      element_ = json();
      elementBuilder_.emplace(element_, false);
      return f(*elementBuilder_) && Hand();
    }
    return f(*Active());
  }
  template <class F>
  bool Close(F&& f) {
    const bool ok = f(*Active());
    --depth_;
    // Depth 2 after the decrement means a whole element has closed. In "list":[{"a":[1]}] the
    // inner array goes from 4 to 3 and nothing happens; the object goes from 3 to 2 and is handed
    // over.
    return ok && (!(streaming_ && depth_ == 2) || Hand());
  }
  bool Hand() {
    // The builder refers to element_, so it goes before the element is moved out.
    elementBuilder_.reset();
    // Set ahead of the call, so that a refusal leaves Stream behind; success puts None back.
    fault_->kind = JsonFault::Kind::Stream;
    if constexpr (std::is_same_v<json, nlohmann::json>)
      if (stream_->element(lastKey_, std::move(element_), problem_)) {
        fault_->kind = JsonFault::Kind::None;
        return true;
      }
    return false;
  }

  DomBuilder root_;
  const JsonLimits& limits_;
  const JsonStream* stream_;
  std::string* problem_;
  JsonFault* fault_;
  std::vector<std::set<std::string, std::less<>>> keys_;
  int depth_ = 0;
  std::string lastKey_;
  bool streaming_ = false;
  json element_;
  std::optional<DomBuilder> elementBuilder_;
};

template <class json>
std::optional<json> Parse(std::string_view text, const JsonLimits& limits, std::string* problem,
                          const JsonStream* stream, JsonFault* fault) {
  std::string scratch;
  std::string& why = problem ? *problem : scratch;
  JsonFault faultScratch;
  JsonFault& f = fault ? *fault : faultScratch;
  // Cleared first because parse_error writes its reason only into an empty message, and callers
  // may reuse their variables.
  f = JsonFault{};
  why.clear();
  if (text.size() > limits.maxBytes) {
    why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    f.kind = JsonFault::Kind::TooLarge;
    return std::nullopt;
  }
  json root;
  BoundedSax<json> sax(root, limits, stream, &why, &f);
  bool ok = false;
  try {
    // The final true demands that the whole text is one value: "{} x" fails.
    ok = json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, true);
  } catch (const nlohmann::json::exception& e) {
    why = std::string("not valid JSON (") + e.what() + ")";
    f.kind = JsonFault::Kind::Syntax;
    f.detail = e.what();
    ok = false;
  }
  if (!ok) {
    // Covers a callback that refuses without giving a message.
    if (why.empty()) why = "not valid JSON";
    if (f.kind == JsonFault::Kind::None) f.kind = JsonFault::Kind::Syntax;
    return std::nullopt;
  }
  return root;
}

}  // namespace

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits, std::string* problem,
                                               const JsonStream* stream, JsonFault* fault) {
  return Parse<nlohmann::json>(text, limits, problem, stream, fault);
}

std::optional<nlohmann::ordered_json> ParseBoundedOrderedJson(std::string_view text, const JsonLimits& limits,
                                                              std::string* problem) {
  return Parse<nlohmann::ordered_json>(text, limits, problem, nullptr, nullptr);
}

BoundedReadStatus ReadBoundedFile(const std::string& path, size_t maxBytes, std::string* bytes,
                                  std::string* problem) {
  bytes->clear();
  // Non-blocking so that a pipe or device put in the file's place cannot stall the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) return BoundedReadStatus::NoFile;
    *problem = std::string("cannot be opened: ") + std::strerror(errno);
    return BoundedReadStatus::Unreadable;
  }
  struct stat st {};
  // Checks the open descriptor, so the file examined is the one read. If fstat fails, the zeroed
  // mode counts as neither folder nor regular file.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    if (folder) return BoundedReadStatus::NoFile;
    *problem = "not a regular file";
    return BoundedReadStatus::Unreadable;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    *problem = "larger than " + std::to_string(maxBytes) + " bytes";
    return BoundedReadStatus::Unreadable;
  }
  // Comes after the size check, so the reservation cannot exceed maxBytes.
  bytes->reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      *problem = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return BoundedReadStatus::Unreadable;
    }
    if (n == 0) break;
    // It may grow while it is read: the cap holds for what is read, not for what stat said.
    if (bytes->size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      *problem = "larger than " + std::to_string(maxBytes) + " bytes";
      // The bytes read so far stay in the buffer; callers must go by the status.
      return BoundedReadStatus::Unreadable;
    }
    bytes->append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return BoundedReadStatus::Read;
}

JsonFileRead ReadBoundedJsonFile(const std::string& path, const JsonLimits& limits, const JsonStream* stream) {
  JsonFileRead result;
  std::string bytes;
  switch (ReadBoundedFile(path, limits.maxBytes, &bytes, &result.problem)) {
    case BoundedReadStatus::NoFile:
      return result;
    case BoundedReadStatus::Unreadable:
      result.status = JsonFileStatus::Unreadable;
      return result;
    case BoundedReadStatus::Read:
      break;
  }
  // Streamed elements reach the callback before the rest of the text is checked, so after
  // Unreadable the caller may already hold some of them.
  if (auto value = ParseBoundedJson(bytes, limits, &result.problem, stream)) {
    result.status = JsonFileStatus::Value;
    result.value = std::move(*value);
  } else {
    result.status = JsonFileStatus::Unreadable;
  }
  return result;
}

}  // namespace tt
