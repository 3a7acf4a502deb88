/*
 * Turns a byte stream of undeclared encoding into UTF-8 text, chunk by chunk. Ahead calls Refill
 * until enough text is at hand; Refill drops the consumed text, reads a chunk and hands it to
 * Decode, which appends to text_ and leaves an incomplete character in pending_ for the next
 * round. The encoding is settled by a byte-order mark or by the first chunk with a non-ASCII byte,
 * and then stays. Bytes that don't fit it end in Undecodable, which throws.
 */
#include "zentaprep/input.h"

#include <algorithm>
#include <cstring>

#include "zentaprep/problem.h"

namespace zentaprep {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kKeptLine = 256;  // of the line a bad byte stands on, for the message

std::string Hex(unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("<") + kHex[c >> 4] + kHex[c & 15] + ">";
}

// Bytes at the end of `raw` that start a UTF-8 sequence not yet complete.
std::size_t CutUtf8Tail(std::string_view raw) {
  // Steps back over continuation bytes to the lead byte. A tail of E3 81 wants three bytes and has
  // two, so 2 is returned; a complete character gives 0.
  for (std::size_t back = 1; back <= 3 && back <= raw.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(raw[raw.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// Returns the size of the text when nothing is bad, which the callers compare against.
std::size_t FirstBadUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = platform::Utf8SequenceLength(text, at);
    if (n == 0) return at;
    at += n;
  }
  return at;
}

bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

ByteReader ReaderOf(std::string_view bytes) {
  // The lambda shortens its own copy of the view at each call and returns 0 once it is used up,
  // which Refill takes as the end. The bytes themselves are not copied and must outlive the
  // reader.
  return [bytes](char* buffer, std::size_t size) mutable {
    const std::size_t n = std::min(size, bytes.size());
    std::memcpy(buffer, bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  };
}

TextInput::TextInput(ByteReader read) : read_(std::move(read)) {}

std::string_view TextInput::Ahead(std::size_t size) {
  while (text_.size() - at_ < size && Refill()) {
  }
  // Shorter than `size` when the input ends first. The view points into text_, so the next Refill
  // invalidates it.
  return std::string_view(text_).substr(at_, size);
}

std::string TextInput::Encoding() const {
  switch (kind_) {
    case Kind::kSjis:
      return "Shift-JIS";
    case Kind::kUtf16Le:
      return "UTF-16LE";
    case Kind::kUtf16Be:
      return "UTF-16BE";
    // Input that was ASCII to the end is still undecided and is reported as UTF-8.
    default:
      return "UTF-8";
  }
}

void TextInput::Undecodable(const std::string& before, const std::string& shown,
                            const std::string& what) const {
  // `before`: the text decoded ahead of the fault, from the start of text_.
  const std::string all = lastLine_ + before;
  const std::size_t start = all.rfind('\n');
  // lines_ counts the line breaks already dropped from text_: with 4 dropped and 2 in `before`,
  // the fault is in row 7.
  const int line = lines_ + 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  std::string text = start == std::string::npos ? all : all.substr(start + 1);
  if (text.size() > kKeptLine) text.erase(0, text.size() - kKeptLine);
  throw InputError{RowPlace(line), text + shown, what};
}

bool TextInput::Refill() {
  if (ended_) return false;
  // What was read goes; the start of its last line stays for messages.
  const std::string_view done = std::string_view(text_).substr(0, at_);
  lines_ += static_cast<int>(std::count(done.begin(), done.end(), '\n'));
  const std::size_t nl = done.rfind('\n');
  // A line break in the dropped text means that the kept start belongs to a finished row; without
  // one, the row goes on and its start grows.
  if (nl != std::string_view::npos) lastLine_.clear();
  lastLine_.append(done.substr(nl == std::string_view::npos ? 0 : nl + 1));
  if (lastLine_.size() > kKeptLine) lastLine_.erase(0, lastLine_.size() - kKeptLine);
  text_.erase(0, at_);
  at_ = 0;
  const std::size_t before = text_.size();
  // One read may give no text, for example just a byte-order mark or half a character, so reading
  // goes on until text arrives or the input ends.
  while (text_.size() == before && !ended_) {
    std::string raw = pending_;
    pending_.clear();
    raw.resize(raw.size() + kChunk);
    const std::size_t n = read_(raw.data() + (raw.size() - kChunk), kChunk);
    raw.resize(raw.size() - kChunk + n);
    if (n == 0) ended_ = true;
    // Also called after the empty last read, so that bytes still pending are decoded or rejected.
    Decode(raw, ended_);
  }
  return text_.size() > before;
}

void TextInput::Decode(std::string_view raw, bool last) {
  if (!started_) {
    if (raw.size() < 3 && !last) {
      pending_ = std::string(raw);  // too short to tell a byte-order mark
      return;
    }
    started_ = true;
    if (const auto mark = platform::FindByteOrderMark(raw)) {
      kind_ = mark->encoding == platform::FileEncoding::kUtf8      ? Kind::kUtf8
              : mark->encoding == platform::FileEncoding::kUtf16Le ? Kind::kUtf16Le
                                                                   : Kind::kUtf16Be;
      raw.remove_prefix(mark->length);
      if (kind_ == Kind::kUtf8) bomUtf8_ = true;
    }
  }
  if (kind_ == Kind::kUtf16Le || kind_ == Kind::kUtf16Be) {
    const bool big = kind_ == Kind::kUtf16Be;
    std::size_t i = 0;
    // Five bytes make two units, and the fifth waits in pending_. utf16_ lives across chunks, so a
    // surrogate pair may be split between them.
    for (; i + 1 < raw.size(); i += 2) {
      platform::DecodeUtf16(utf16_,
                            platform::Utf16Unit(static_cast<unsigned char>(raw[i]),
                                                static_cast<unsigned char>(raw[i + 1]), big),
                            text_);
      if (utf16_.broken) Undecodable(text_, "", "not UTF-16: a lone surrogate");
    }
    if (i < raw.size()) {
      if (last) Undecodable(text_, "", "not UTF-16: an odd number of bytes");
      pending_ = std::string(raw.substr(i));
    }
    if (last) {
      platform::FinishUtf16(utf16_, text_);
      if (utf16_.broken) Undecodable(text_, "", "not UTF-16: a lone surrogate at the end");
    }
    return;
  }
  // Tested after the UTF-16 branch has returned, since zero bytes are normal there.
  if (const std::size_t zero = raw.find('\0'); zero != std::string_view::npos) {
    const auto before = kind_ == Kind::kSjis ? platform::SjisToUtf8(raw.substr(0, zero))
                                             : std::optional<std::string>(raw.substr(0, zero));
    Undecodable(before.value_or(""), "?", "a zero byte: UTF-16 needs its byte-order mark");
  }
  if (kind_ == Kind::kUndecided) {
    const bool ascii = std::all_of(raw.begin(), raw.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII fits both candidates, so the choice is left to a later chunk.
    if (ascii) {
      text_.append(raw);
      return;
    }
    // A character cut by the chunk's end is left out of the test; otherwise valid UTF-8 could be
    // taken for Shift-JIS. In the last chunk nothing can complete it, so it counts.
    const std::string_view whole = raw.substr(0, raw.size() - (last ? 0 : CutUtf8Tail(raw)));
    kind_ = FirstBadUtf8(whole) == whole.size() ? Kind::kUtf8 : Kind::kSjis;
  }
  std::size_t keep = raw.size();
  if (!last) {
    // A character cut at the chunk's end waits for the next.
    if (kind_ == Kind::kSjis) {
      // Walks from the start because a trail byte can have a lead byte's value; the last byte
      // alone does not tell. With 5 bytes and a lead at index 4, i ends at 6 and that byte is held
      // back.
      std::size_t i = 0;
      while (i < raw.size()) i += IsSjisLead(static_cast<unsigned char>(raw[i])) ? 2 : 1;
      if (i > raw.size()) keep = raw.size() - 1;
    } else {
      keep = raw.size() - CutUtf8Tail(raw);
    }
  }
  pending_ = std::string(raw.substr(keep));
  const std::string_view body = raw.substr(0, keep);
  if (kind_ == Kind::kUtf8) {
    // Once UTF-8 is chosen, a later bad byte is an error; there is no switch to Shift-JIS.
    const std::size_t bad = FirstBadUtf8(body);
    if (bad < body.size()) {
      Undecodable(
          std::string(body.substr(0, bad)), Hex(static_cast<unsigned char>(body[bad])),
          bomUtf8_ ? "not UTF-8, though it starts with its mark" : "neither UTF-8 nor Shift-JIS");
    }
    text_.append(body);
    return;
  }
  std::size_t bad = 0;
  if (auto text = platform::SjisToUtf8(body, &bad)) {
    text_ += *text;
    return;
  }
  Undecodable(platform::SjisToUtf8(body.substr(0, bad)).value_or(""),
              Hex(static_cast<unsigned char>(body[bad])), "neither UTF-8 nor Shift-JIS");
}

DecodedInput DecodeInput(std::string_view bytes) {
  TextInput input(ReaderOf(bytes));
  DecodedInput out;
  for (int c = input.Get(); c >= 0; c = input.Get()) out.text.push_back(static_cast<char>(c));
  // Asked after the loop, since a late chunk may still settle the encoding.
  out.encoding = input.Encoding();
  return out;
}

}  // namespace zentaprep
