#include <unistd.h>

#include <algorithm>

#include "core/Extension.h"
#include "core/PatchedFile.h"
#include "core/core.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace {

std::string OpenErrorText(const std::string& Path) {
  return std::string(texts::kOpenErrorBefore) + Path + texts::kOpenErrorAfter;
}

std::string LengthQuestion(const ComparisonState& S, Pos Size1, Pos Size2) {
  return std::string(texts::kLengthQuestionHead) + S.FileName1 + " :\t" + std::to_string(Size1) +
         "\r" + S.FileName2 + " :\t" + std::to_string(Size2) + "\r\r" +
         texts::kLengthQuestionTail;
}

// Sets the end of File at NewLength and returns to position 0.
void ExtendTo(ByteFile& File, Pos NewLength) {
  File.Seek(NewLength);
  File.Truncate();
  File.Seek(0);
}

// One owner per file 1: refused while another running instance holds it; a journal
// of one that ended without unloading is offered back first, and the file is not
// loaded while that journal stays.
bool File1Available(const ComparisonState& S, Prompts& P) {
  ByteFile::Identity id;
  if (!IdentityAt(S.FileName1, id)) return true;  // the opening says what is wrong
  const File1Claim claim = FindFile1Claim(S.FileName1, id);
  if (claim.How == File1Claim::Kind::Running) {
    P.ShowMessage(File1ClaimText(S.FileName1, claim));
    return false;
  }
  if (claim.How == File1Claim::Kind::Abandoned) {
    OfferJournal(P, claim.JournalPath, S.FileName1);
    if (::access(claim.JournalPath.c_str(), F_OK) == 0) {
      P.ShowMessage(texts::kNotLoadedBefore + S.FileName1 + texts::kNotLoadedMiddle +
                    claim.JournalPath + texts::kNotLoadedAfter);
      return false;
    }
  }
  return true;
}

}  // namespace

bool OpenFilePair(ComparisonState& S, Prompts& P, const std::string& Edit1Text,
                  const std::string& Edit2Text) {
  S.FileName1 = Trim(Edit1Text);
  S.FileName2 = Trim(Edit2Text);
  if (S.FileName1.empty() || S.FileName2.empty()) {
    P.ShowMessage(texts::kEnterNames);
    return false;
  }
  S.FileName1 = ExpandFileName(S.FileName1);
  S.FileName2 = ExpandFileName(S.FileName2);
  if (!File1Available(S, P)) return false;

  if (!S.File1.Open(S.FileName1)) {
    P.ShowMessage(OpenErrorText(S.FileName1));
    return false;
  }
  // The claim on the file itself decides between two openings at once, and reaches
  // instances whose journals are in other folders.
  if (!S.File1.Claim()) {
    S.File1.CloseQuietly();
    P.ShowMessage(File1ClaimText(S.FileName1, {File1Claim::Kind::Running, {}}));
    return false;
  }
  std::string refusal;
  File2Opening file2 = File2Opening::NotOpened;
  try {
    // A result longer than the patch honestly makes, or of a patch made for another
    // file, is built only when the user wants it; No the default. Each is asked once.
    File2Consent consent;
    for (;;) {
      file2 = OpenFile2(S, false, refusal, consent);
      bool* agreed = file2 == File2Opening::TooLarge         ? &consent.LargeResult
                     : file2 == File2Opening::ForAnotherFile ? &consent.AnotherFile
                                                             : nullptr;
      if (!agreed || *agreed) break;
      const Phrase question =
          file2 == File2Opening::TooLarge ? texts::kBuildLargeQuestion : texts::kNearMissQuestion;
      if (P.MessageDlg(refusal + question, TMsgDlgButtons::YesNoDefaultNo) != mrYes) {
        S.File1.CloseQuietly();
        return false;
      }
      *agreed = true;
    }
  } catch (...) {
    S.File1.CloseQuietly();
    throw;
  }
  if (file2 != File2Opening::Opened) {
    P.ShowMessage(file2 == File2Opening::NotOpened ? OpenErrorText(S.FileName2) : refusal);
    S.File1.CloseQuietly();
    return false;
  }

  // From here a raised failure must not leave the files open or an extension behind.
  Pos originalLength = -1;  // length of the file this opening extended, if any
  try {
    Pos size1 = S.File1.Size();
    Pos size2 = S.File2.Size();
    S.SizeDelta = size1 - size2;
    // Another program may change a length while the question is open; extending to
    // a length agreed for other sizes could cut a file, so the question is asked
    // again with the lengths as they are now.
    // A shorter patched result is extended in memory only: nothing to agree to.
    while (S.SizeDelta < 0 || (S.SizeDelta > 0 && !File2IsPatched(S))) {
      if (P.MessageDlg(LengthQuestion(S, size1, size2), TMsgDlgButtons::OkCancel) != mrOk) {
        S.File1.Close();
        S.File2.Close();
        return false;
      }
      const Pos now1 = S.File1.Size(), now2 = S.File2.Size();
      if (now1 == size1 && now2 == size2) break;
      size1 = now1;
      size2 = now2;
      S.SizeDelta = size1 - size2;
    }
    // What puts the files back is on disk before either of them changes.
    S.Id1 = S.File1.Id();
    S.Id2 = S.File2.Id();
    // Only what this opening extends is ever cut back: file 2 may grow meanwhile.
    // A patched result is ours: it reads as zeros past its end instead of growing.
    const bool patched = File2IsPatched(S);
    S.File2DiskLength = patched && S.SizeDelta > 0 ? size2 : -1;
    S.Journal.Begin(NewJournalHeader(S, size1, S.SizeDelta > 0 && !patched ? size2 : -1,
                                     S.SizeDelta < 0 ? size2 : -1));
    Pos common = size1;
    if (S.SizeDelta > 0 && !patched) {
      originalLength = size2;
      ExtendTo(S.File2, size1);
    } else if (S.SizeDelta < 0) {
      originalLength = size1;
      common = size2;
      ExtendTo(S.File1, size2);
    }
    S.FileLength = common;
  } catch (...) {
    AbandonOpening(S, originalLength);
    throw;
  }
  return true;
}

bool ExtendedOnDisk(const ComparisonState& S) {
  return S.SizeDelta < 0 || (S.SizeDelta > 0 && S.File2DiskLength < 0);
}

ByteFile& ExtendedFile(ComparisonState& S) { return S.SizeDelta > 0 ? S.File2 : S.File1; }

Pos LengthBeforeExtension(const ComparisonState& S) {
  if (S.SizeDelta == 0) return -1;
  return std::min(File1LengthAtOpening(S), File2LengthAtOpening(S));
}

void RestoreFileLength(ComparisonState& S) {
  ByteFile& extended = ExtendedFile(S);
  extended.Seek(LengthBeforeExtension(S));
  extended.Truncate();
  extended.Sync();
}

std::string ExtendedFileQuestion(const ComparisonState& S) {
  const std::string& name = S.SizeDelta > 0 ? S.FileName2 : S.FileName1;
  return std::string(texts::kExtendedBefore) + ExtractFileName(name) + texts::kExtendedAfter;
}

void AbandonOpening(ComparisonState& S, Pos OriginalLength) noexcept {
  bool undone = OriginalLength < 0;
  if (!undone) {
    ByteFile& extended = ExtendedFile(S);
    try {
      // Only ever shortens: a file another program cut meanwhile is not grown again.
      if (extended.IsOpen() && extended.Size() > OriginalLength) {
        extended.Seek(OriginalLength);
        extended.Truncate();
        extended.Sync();
      }
      undone = true;
    } catch (...) {
    }
  }
  S.File1.CloseQuietly();
  S.File2.CloseQuietly();
  // Nothing of the pair is changed any more; otherwise the journal keeps what is left.
  if (undone) S.Journal.Remove();
  S.Journal.Abandon();
}

}  // namespace mirvanta
