#pragma once
// The settings window's list of bindings: a view over the key list itself, which makes only
// the rows it shows, so that a list of millions of lines opens as fast as one of four and costs
// no memory beside the list. A line shows its fields, split by the comma rule, joined by tabs.
// Edits go through the box, which tells the view what changed.

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <string_view>

#include "bindings/key_list.h"

namespace kavo {

class TKeyListBox : public QListView {
  Q_OBJECT
 public:
  // keys gives the list in use whenever it is asked (the bar may have replaced it); null, once
  // the bar has let go of it, the box shows nothing and edits nothing.
  TKeyListBox(std::function<KeyList*()> keys, QWidget* parent);

  // The list was replaced or changed behind the box: every row anew, none current.
  void Refill();
  // Edits of the key list, shown as they are made; an index outside the list raises the key
  // list's error and changes nothing.
  void AddLine(std::u16string_view line);
  void DeleteLine(int i);
  void MoveLine(int from, int to);

  int count() const;
  // The row shown, as the list shows it.
  QString Text(int row) const;
  // The current row, -1 when none; setting it selects it, -1 selects nothing.
  int currentRow() const;
  void setCurrentRow(int row);
  // The selected row, -1 when none: a row can be current without being selected.
  int SelectedRow() const;

 private:
  class Model;
  Model* model_;
};

}  // namespace kavo
