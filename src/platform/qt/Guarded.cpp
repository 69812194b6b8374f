/*
 * Turns an escaped exception into error-box text and shows it, either at once or, for paint
 * failures, queued on the event loop. At most one such queued box is pending or open at a time.
 */
#include "Guarded.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/EInOutError.h"
#include "platform/qt/QtPrompts.h"

namespace mirvanta {

namespace {
// Rethrowing lets each catch choose the wording. A std::exception text gains a full stop unless it
// is empty or already ends in one.
std::string ErrorText(std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::bad_alloc&) {
    return "Out of memory.";
  } catch (const EInOutError& e) {
    return std::string(e.what()) + ".";
  } catch (const std::exception& e) {
    std::string t = e.what();
    if (!t.empty() && t.back() != '.') t += '.';
    return t;
  } catch (...) {
    return "Unknown error.";
  }
}
}  // namespace

void ReportException(std::exception_ptr Error) noexcept {
  try {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mirvanta"),
                    QString::fromStdString(ErrorText(Error)), QMessageBox::Ok,
                    QApplication::activeWindow());
    KeepButtonTexts(box);
    box.exec();
  } catch (...) {
  }
}

namespace {
bool ReportPending = false;  // a box for a paint failure is queued or open
}  // namespace

void ReportExceptionLater(std::exception_ptr Error) noexcept {
  // While a box is pending, later failures are dropped. Without an application object nothing can
  // be queued.
  if (ReportPending || !QCoreApplication::instance()) return;
  try {
    ReportPending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [Error] {
      ReportException(Error);
      ReportPending = false;
    });
  } catch (...) {
    ReportPending = false;
  }
}

}  // namespace mirvanta
