#pragma once
// The two paint boxes: thin widgets that paint through their canvas and pass
// clicks on to the diagrams.
#include <QWidget>

#include "platform/qt/Canvas.h"

namespace mirvanta {

class Diagrams;

// PaintBox1: panel-high; draws the schematic at the scroll offset.
class SchemeBox : public QWidget {
 public:
  SchemeBox(Diagrams* Owner, QWidget* Parent);
  Canvas Canvas_;
  bool Direct_ = false;  // a RepaintDiagrams paint, not the paint cycle's

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;

 private:
  Diagrams* Owner_;
};

// PaintBox2.
class BarBox : public QWidget {
 public:
  BarBox(Diagrams* Owner, QWidget* Parent);
  Canvas Canvas_;
  bool Direct_ = false;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  Diagrams* Owner_;
};

}  // namespace mirvanta
