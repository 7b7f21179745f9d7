#include "ui/key_list_box.h"

#include <QStringList>
#include <algorithm>

#include "bindings/comma_rule.h"

namespace kavo {
namespace {

// A line's fields joined by tabs.
QString DisplayText(const std::vector<std::u16string>& fields) {
  QStringList parts;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A held binding's empty key fields would push its mode out of sight.
    if (fields.size() == 5 && i >= 1 && i <= 3 && fields[i].empty()) continue;
    parts << QString::fromStdU16String(fields[i]);
  }
  return parts.join(QLatin1Char('\t'));
}

}  // namespace

// Rows read from the key list when the view paints them; nothing is kept.
class TKeyListBox::Model : public QAbstractListModel {
 public:
  Model(std::function<KeyList*()> keys, QObject* parent)
      : QAbstractListModel(parent), keys_(std::move(keys)) {}

  int rowCount(const QModelIndex& parent) const override {
    const KeyList* keys = keys_();
    return parent.isValid() || !keys ? 0 : keys->Count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const KeyList* keys = keys_();
    if (role != Qt::DisplayRole || !keys || !index.isValid() || index.row() >= keys->Count()) {
      return {};
    }
    return DisplayText(SplitFields(keys->Line(index.row())));
  }

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Add(std::u16string_view line) {
    KeyList* keys = keys_();
    if (!keys) return;
    const int row = keys->Count();
    beginInsertRows({}, row, row);
    keys->Add(line);
    endInsertRows();
  }
  void Delete(int i) {
    KeyList* keys = keys_();
    if (!keys) return;
    if (i < 0 || i >= keys->Count()) return keys->Delete(i);  // the list's own error
    beginRemoveRows({}, i, i);
    keys->Delete(i);
    endRemoveRows();
  }
  void Move(int from, int to) {
    KeyList* keys = keys_();
    if (!keys) return;
    if (from < 0 || from >= keys->Count() || from == to) return keys->Move(from, to);
    to = std::clamp(to, 0, keys->Count() - 1);  // as the list brings it into range
    if (from == to) return;
    // The view counts the destination before the move: one further down when moving down.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    keys->Move(from, to);
    endMoveRows();
  }

 private:
  std::function<KeyList*()> keys_;
};

TKeyListBox::TKeyListBox(std::function<KeyList*()> keys, QWidget* parent)
    : QListView(parent), model_(new Model(std::move(keys), this)) {
  // Every row is one line of text: the view measures one and lays out the rest by arithmetic,
  // a few thousand rows at a time between other events, so that a list of millions of lines
  // shows at once and scrolls while the rest is laid out.
  setUniformItemSizes(true);
  setLayoutMode(QListView::Batched);
  setBatchSize(5000);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setModel(model_);
}

void TKeyListBox::Refill() {
  model_->Reset();
}

void TKeyListBox::AddLine(std::u16string_view line) {
  model_->Add(line);
}

void TKeyListBox::DeleteLine(int i) {
  model_->Delete(i);
}

void TKeyListBox::MoveLine(int from, int to) {
  model_->Move(from, to);
}

int TKeyListBox::count() const {
  return model_->rowCount({});
}

QString TKeyListBox::Text(int row) const {
  return model_->data(model_->index(row), Qt::DisplayRole).toString();
}

int TKeyListBox::currentRow() const {
  return currentIndex().row();
}

void TKeyListBox::setCurrentRow(int row) {
  setCurrentIndex(model_->index(row));
}

int TKeyListBox::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace kavo
