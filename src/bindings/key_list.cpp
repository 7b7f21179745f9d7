/*
 * Keeps binding lines packed into one byte string, each found through a LineSpan of byte offset
 * and length. LoadFromFile decodes a file and packs its lines, the editing methods change the span
 * table, and SaveToFile unpacks every line and encodes it in the form_ the last load remembered.
 * Each load and edit ends in Changed.
 */
#include "bindings/key_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "base/errors.h"
#include "bindings/packed_text.h"
#include "files/file_io.h"
#include "platform/files.h"

namespace kavo {

void KeyList::Changed() {
  // One counter is shared by every KeyList, so no two changes anywhere get the same generation; a
  // list that was never changed keeps 0.
  static std::uint64_t changes = 0;
  generation_ = ++changes;
}

void KeyList::CheckIndex(int i) const {
  if (i < 0 || i >= Count()) throw EStringListError(i);
}

std::u16string KeyList::Line(int i) const {
  CheckIndex(i);
  return Unpacked(View(static_cast<std::size_t>(i)));
}

std::vector<std::u16string> KeyList::Lines() const {
  std::vector<std::u16string> lines;
  lines.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) lines.push_back(Unpacked(View(i)));
  return lines;
}

void KeyList::Add(std::u16string_view line) {
  // As any container past its size: 4 GiB is far beyond what a file can bring.
  if (text_.size() + 3 * line.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("key list");
  }
  const std::size_t first = text_.size();
  AppendPacked(text_, line);
  lines_.push_back(
      {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(text_.size() - first)});
  liveBytes_ += lines_.back().length;
  Changed();
}

void KeyList::Delete(int i) {
  CheckIndex(i);
  liveBytes_ -= lines_[static_cast<std::size_t>(i)].length;
  lines_.erase(lines_.begin() + i);
  Changed();
  // Once most of the text is lines long deleted, keep only the live ones.
  if (text_.size() > 4096 && text_.size() > 2 * liveBytes_) {
    std::string live;
    live.reserve(liveBytes_);
    for (LineSpan& span : lines_) {
      const auto first = static_cast<std::uint32_t>(live.size());
      live.append(text_, span.first, span.length);
      span.first = first;
    }
    text_ = std::move(live);
  }
}

void KeyList::Clear() {
  text_.clear();
  lines_.clear();
  liveBytes_ = 0;
  Changed();
}

void KeyList::Move(int current, int newIndex) {
  if (current == newIndex) return;
  CheckIndex(current);
  // With five lines, Move(1, 9) becomes Move(1, 4).
  newIndex = std::clamp(newIndex, 0, Count() - 1);
  const auto from = lines_.begin() + current;
  const auto to = lines_.begin() + newIndex;
  if (current < newIndex) {
    // With lines ABCDE, Move(1, 3) rotates B past C and D, giving ACDBE.
    std::rotate(from, from + 1, to + 1);
  } else {
    // Move(3, 1) rotates D before B and C, giving ADBCE.
    std::rotate(to, from, from + 1);
  }
  Changed();
}

void KeyList::LoadFromFile(std::u16string_view path) {
  std::u16string text;
  {
    // The bytes go as soon as they are decoded: a large file then never needs its bytes, its
    // text and its line table at once.
    const std::string bytes = ReadFileBytes(path);
    const DetectedEncoding detected = DetectEncoding(bytes);
    FileForm form;
    form.encoding = detected.encoding;
    form.signature = detected.signatureLength > 0;
    // This is set before decoding, so a decoding error still leaves the file's encoding remembered
    // while the rest of form_ stays as it was.
    form_.encoding = detected.encoding;
    text = DecodeBody(std::string_view(bytes).substr(detected.signatureLength), form);
    form.lineBreak = FirstLineBreak(text);
    form_ = form;
    // It is cleared on a faithful read, so only the latest load decides which path SaveToFile
    // refuses.
    unfaithfulFile_ = form.faithful ? u"" : platform::FullPath(path);
  }
  // Packed, line by line: the units and their line table go as soon as the lines are.
  std::string packed;
  std::vector<LineSpan> lines;
  {
    // These spans count UTF-16 units, not packed bytes, so each line's byte span is measured again
    // after packing.
    const std::vector<LineSpan> spans = FindLines(text);
    packed.reserve(text.size());
    lines.reserve(spans.size());
    for (const LineSpan& span : spans) {
      const std::size_t first = packed.size();
      AppendPacked(packed, std::u16string_view(text).substr(span.first, span.length));
      if (packed.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("key list");
      }
      lines.push_back(
          {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(packed.size() - first)});
    }
  }
  liveBytes_ = packed.size();
  text_ = std::move(packed);
  lines_ = std::move(lines);
  Changed();
}

void KeyList::SaveToFile(std::u16string_view path) const {
  if (!unfaithfulFile_.empty() && platform::FullPath(path) == unfaithfulFile_) {
    throw EFCreateError(
        unfaithfulFile_,
        u"このファイルの文字コードを判別できません。上書きすると内容が失われるため、"
        u"別の名前で保存してください",
        "its character encoding cannot be told, and overwriting it would lose its text: save it "
        "under another name");
  }
  const std::u16string_view lineBreak = form_.lineBreak == LineBreak::Lf ? u"\n" : u"\r\n";
  std::u16string text;
  text.reserve(liveBytes_ + lineBreak.size() * lines_.size());  // a unit takes a byte or more
  // The last line gets a line break too; FindLines adds no empty line for it, so the saved file
  // loads back with the same lines.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    AppendUnpacked(text, View(i));
    text += lineBreak;
  }
  WriteFileBytes(path, EncodeFileText(text, form_));
}

const std::vector<std::u16string>& DefaultBindings() {
  static const std::vector<std::u16string> defaults = {u"Undo,Ctrl,Z", u"Cut,Ctrl,X",
                                                       u"Copy,Ctrl,C", u"Past,Ctrl,V"};
  return defaults;
}

void LoadOrDefaults(KeyList& list, std::u16string_view path) {
  if (platform::IsExistingFile(path)) {
    list.LoadFromFile(path);
  } else {
    // The defaults are appended to whatever the list already holds, and each Add changes the
    // generation.
    for (const auto& line : DefaultBindings()) list.Add(line);
  }
}

}  // namespace kavo
