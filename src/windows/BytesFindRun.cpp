// The bytes view's model without widgets, the other half: src/bytesview/.
#include "windows/BytesFindRun.h"

#include <algorithm>

namespace mirvanta {

FindRun::FindRun(std::unique_ptr<ByteSource> TheSource, BytePattern ThePattern, bool IsForward,
                 Pos Start, QObject* Owner, std::function<void()> Ended)
    : Source(std::move(TheSource)), Pattern(std::move(ThePattern)), Forward_(IsForward), From(Start) {
  const Pos Starts = Source->Length() - static_cast<Pos>(Pattern.Size()) + 1;
  Total = std::max<Pos>(1, Forward_ ? Starts - From : std::min(From, Starts));
  Worker = std::thread([this, Owner, Ended = std::move(Ended)] {
    try {
      Hit = Forward_ ? FindForward(*Source, Pattern, From, kFindWindow, &Control)
                     : FindBackward(*Source, Pattern, From, kFindWindow, &Control);
    } catch (...) {
      Error = std::current_exception();
    }
    Over = true;
    // Posted to the owner: dropped if it is deleted before the event loop gets to it.
    QMetaObject::invokeMethod(Owner, Ended, Qt::QueuedConnection);
  });
}

FindRun::~FindRun() {
  Stop();
  Worker.join();
}

int FindRun::Permille() const {
  const Pos Done = std::min(Control.Done.load(), Total);
  return static_cast<int>(Done * 1000 / Total);
}

Pos FindRun::Result() const {
  if (Error) std::rethrow_exception(Error);
  return Hit;
}

}  // namespace mirvanta
