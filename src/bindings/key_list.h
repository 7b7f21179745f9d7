#pragma once
// The key list: the ordered binding lines, and the encoding of the last file loaded into it,
// which every save writes in.

#include <cstdint>
#include <string>
#include <vector>

#include "files/text_file.h"

namespace kavo {

class KeyList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }

  // A copy of line i; EStringListError outside 0 to Count() - 1.
  std::u16string Line(int i) const;
  // Copies of every line, in order.
  std::vector<std::u16string> Lines() const;

  void Add(std::u16string_view line);
  // Removes line i; EStringListError (list unchanged) outside the list.
  void Delete(int i);
  // Takes the line at current and puts it back so that it stands at newIndex. Equal indexes do
  // nothing at all; a current index outside the list is EStringListError; a new index outside
  // the list is brought to its nearest end, so the line is never lost.
  void Move(int current, int newIndex);
  void Clear();

  // Replaces the lines with those of the file. The encoding found is remembered as soon as the
  // file is open, even when decoding then fails (EEncodingError, lines unchanged); a file that
  // cannot be opened is EFOpenError and changes nothing. So is the rest of the file's form: its
  // signature, its line break, the code page its bytes were read in.
  void LoadFromFile(std::u16string_view path);
  // Writes every line followed by the remembered line break, in the remembered form (ANSI with
  // the system's line break when nothing was loaded). A file whose bytes no code page read
  // exactly is not overwritten: EFCreateError, saying why, and the file stays as it is.
  void SaveToFile(std::u16string_view path) const;

  TextEncoding Encoding() const { return form_.encoding; }
  const FileForm& Form() const { return form_; }

  // Changes with every change of the lines, and differs between lists: whoever built something
  // from the lines can tell whether they still stand as they were.
  std::uint64_t Generation() const { return generation_; }

 private:
  void Changed();
  void CheckIndex(int i) const;
  // Line i, packed (packed_text.h).
  std::string_view View(std::size_t i) const {
    return std::string_view(text_).substr(lines_[i].first, lines_[i].length);
  }

  // Every line lives in one text, packed, without its line break: a key file of many thousand
  // lines then costs one allocation, not one per line, and about a byte per character. Deleted
  // lines leave their bytes behind until the text is compacted.
  std::string text_;
  std::vector<LineSpan> lines_;
  std::size_t liveBytes_ = 0;
  FileForm form_;
  // The file the lines were loaded from, where its bytes were not read exactly.
  std::u16string unfaithfulFile_;
  std::uint64_t generation_ = 0;
};

// The four bindings a bar starts with when no key file exists.
const std::vector<std::u16string>& DefaultBindings();

// Loads the key file into the list; where no file is there, the list gets the default bindings.
void LoadOrDefaults(KeyList& list, std::u16string_view path);

}  // namespace kavo
