/*
 * Russian message texts of the core, as Phrase constants. Most come in pieces named Before, Middle
 * and After that the caller joins around a file name, folder, count or error, as ClosePair joins
 * kChangedBefore, file 1's name and kChangedAfter. Line breaks inside a message are the \r or \r\n
 * the phrases carry.
 */
#pragma once
#include "platform/Language.h"
// The texts the core shows, UTF-8.

namespace mirvanta::texts {

// Asks the user to enter the names of the files to compare.
inline constexpr Phrase kEnterNames = "Пожалуйста, введите имена сравниваемых файлов";
// Wraps a file name: an error opening the file, then a hint that the name or path may be wrong.
inline constexpr Phrase kOpenErrorBefore = "Ошибка при открытии файла '";
inline constexpr Phrase kOpenErrorAfter =
    "'. Можно предположить неправильно заданные имя или путь";
// Opens the question on files of different length with a line break.
inline constexpr Phrase kLengthQuestionHead = "Указанные вами файлы имеют разную длину.\r";
// Says the files cannot be compared directly, offers to pad the smaller one with zero bytes to the
// larger one's size, notes that restoring the length will be offered on closing, and asks whether
// to go on.
inline constexpr Phrase kLengthQuestionTail =
    "Программа не может корректно сравнить их напрямую, но может увеличить меньший файл до "
    "размера большего за счёт добавления в его конец байт со значением [00]. (При закрытии Вам "
    "будет предложено восстановить длину файла.) Продолжить?";
// Says the loaded files are wholly identical and the current operation ends.
inline constexpr Phrase kIdentical =
    "Загруженные в программу файлы полностью идентичны. Программа завершает текущую операцию";
// Wraps a file name: the file was enlarged on loading; asks whether to restore its original
// length.
inline constexpr Phrase kExtendedBefore = "При загрузке в программу файл '";
inline constexpr Phrase kExtendedAfter =
    "' был увеличен в размере. Восстановить его первоначальную длину?";
// Wraps the main file's name: it has changes; asks whether to restore it to its original state.
inline constexpr Phrase kChangedBefore = "В главном файле ('";
inline constexpr Phrase kChangedAfter =
    "') имеются изменения. Восстановить файл до первоначального состояния?";

// Wraps a file name: another program replaced or deleted the file after loading, and the changes
// were not written into it.
inline constexpr Phrase kReplacedBefore = "Файл '";
inline constexpr Phrase kReplacedAfter =
    "' был заменён или удалён другой программой после загрузки. Изменения в него не "
    "записаны";
// The window's advice after kReplacedAfter and kLengthChangedAfter.
inline constexpr Phrase kReloadAdvice = "; выгрузите файлы и загрузите их заново";
// Refusal of a patch: the patch's name, then the file it does not apply to, then a period and a
// space for the text that follows.
inline constexpr Phrase kPatchRefusedBefore = "Патч '";
inline constexpr Phrase kPatchRefusedMiddle = "' не применяется к файлу '";
inline constexpr Phrase kPatchRefusedAfter = "'. ";
// Appended to a message: after an empty line, asks whether to build such a result anyway.
inline constexpr Phrase kBuildLargeQuestion = ".\r\rПостроить такой результат всё равно?";
// "Патч BPS сделан для другого файла: он ждёт файл длиной 1024 байт, CRC32 0A1B2C3D,
// а у файла 1 длина 1536 байт, CRC32 4E5F6A7B"; a UPS names the other way too.
inline constexpr Phrase kNearMissBefore = "Патч ";
// The near-miss pieces: the length and CRC32 the patch expects, the other-way length a UPS also
// names, and file 1's own.
inline constexpr Phrase kNearMissExpects = " сделан для другого файла: он ждёт файл длиной ";
inline constexpr Phrase kNearMissBytes = " байт, CRC32 ";
inline constexpr Phrase kNearMissOrBackwards = " (или, в обратную сторону, длиной ";
inline constexpr Phrase kNearMissFile1 = ", а у файла 1 длина ";
// Stands for file 1 counted without a copier's 512-byte header.
inline constexpr Phrase kNearMissBareFile1 = ", а у файла 1 без заголовка копировщика (512 байт) длина ";
// Asks whether to open the patch anyway, with the changes it makes to this file becoming the
// ranges.
inline constexpr Phrase kNearMissQuestion =
    ".\r\rОткрыть патч всё равно? Участками станут изменения, которые патч вносит в этот файл";
// File 1 is shorter than a copier's 512-byte header, so the patch cannot be applied after the
// header.
inline constexpr Phrase kNoRoomForHeader =
    "Файл 1 короче заголовка копировщика (512 байт): применить патч после заголовка нельзя";
// Wraps the journal's folder and an error: files not loaded because the recovery journal could not
// be written there.
inline constexpr Phrase kJournalFailedBefore =
    "Файлы не загружены: не удалось записать журнал для восстановления файлов в папку '";
inline constexpr Phrase kJournalFailedAfter = "': ";
// Wraps a file name and an error: the file could not be restored, and the journal is kept until
// the next start.
inline constexpr Phrase kRecoveryFailedBefore = "Не удалось восстановить файл '";
inline constexpr Phrase kRecoveryFailedAfter = "' (журнал сохранён до следующего запуска): ";
// Wraps the file name and a range count: the run was interrupted while the file was changed; asks
// whether to restore its original content.
inline constexpr Phrase kRecoveryBefore = "Работа программы была прервана, когда файл\r\n";
inline constexpr Phrase kRecoveryMiddle = "\r\nбыл изменён (участков: ";
inline constexpr Phrase kRecoveryAfter = "). Восстановить его исходное содержимое?";

// What a recovery cannot do, or asks about apart: a file 1 now shorter than it was, and
// bytes another program appended after the interruption.
inline constexpr Phrase kShorterWas = "файл стал короче, чем был (было ";
// Joined with the old length, the new length, a range count and the first such range's position:
// the file became shorter, and the ranges past its end cannot be restored.
inline constexpr Phrase kShorterNow = " байт, стало ";
inline constexpr Phrase kShorterRanges = "), и участки за его концом (";
inline constexpr Phrase kShorterFirst = ", первый с позиции ";
inline constexpr Phrase kShorterRangesAfter = ") восстановить нельзя";
// Frames that warning inside the recovery question, adding that the other ranges will be restored.
inline constexpr Phrase kRecoveryShorterBefore = "\r\nВнимание: ";
inline constexpr Phrase kRecoveryShorterAfter = "; остальные участки будут восстановлены.";
// For a shortened file reported with its journal instead: the file was changed, but since then it
// shrank, followed by the journal of the original bytes.
inline constexpr Phrase kShorterMiddle = "\r\nбыл изменён, но с тех пор ";
inline constexpr Phrase kShorterJournal = ". Журнал с их исходными байтами:\r\n";
// Added to the recovery question: how many bytes were appended after the interruption and from
// which position, noting a separate question will follow.
inline constexpr Phrase kRecoveryTailBefore = "\r\nПосле прерывания в конец файла дописано байт: ";
inline constexpr Phrase kRecoveryTailAt = " (с позиции ";
inline constexpr Phrase kRecoveryTailAfter = "); об их судьбе будет задан отдельный вопрос.";
// That separate question: the file, the byte count and position, that another program wrote them;
// Yes keeps them, No cuts the file back to the original length, given before kTailAfter.
inline constexpr Phrase kTailBefore = "В конец файла\r\n";
inline constexpr Phrase kTailMiddle = "\r\nпосле прерывания работы программы дописано байт: ";
inline constexpr Phrase kTailAt = " (с позиции ";
inline constexpr Phrase kTailQuestion =
    "). Их записала другая программа. Сохранить эти байты в файле? («Да» — сохранить, «Нет» — "
    "отрезать файл до исходной длины, ";
inline constexpr Phrase kTailAfter = " байт)";

// Wraps the journal's folder and an error when the journal could not be written, without saying
// the files were left unloaded.
inline constexpr Phrase kJournalWriteBefore =
    "Не удалось записать журнал для восстановления файлов в папку '";
// The user's home folder for the recovery journal could not be determined.
inline constexpr Phrase kNoHomeFolder =
    "Не удалось определить домашнюю папку пользователя для журнала восстановления файлов";
// Wraps a folder name: it belongs to another user, or with kLinkFolderAfter is a symbolic link, so
// no recovery journal is kept there.
inline constexpr Phrase kForeignFolderBefore = "Папка '";
inline constexpr Phrase kForeignFolderAfter =
    "' принадлежит другому пользователю: журнал восстановления файлов в ней не хранится";
inline constexpr Phrase kLinkFolderAfter =
    "' — символическая ссылка: журнал восстановления файлов в ней не хранится";
// The patched results' folder, as the journal's.
inline constexpr Phrase kCacheFailedBefore =
    "Не удалось сохранить результат применения патча в папку '";
inline constexpr Phrase kCacheFailedAfter = "': ";
// A reason after kCacheFailedAfter: no home folder could be determined, with the hint to set
// XDG_CACHE_HOME.
inline constexpr Phrase kNoHomeForCache =
    "не удалось определить домашнюю папку пользователя (задайте XDG_CACHE_HOME)";
// The cache counterparts of the foreign-owner and symbolic-link tails: no patched results are kept
// in that folder.
inline constexpr Phrase kCacheForeignAfter =
    "' принадлежит другому пользователю: результаты применения патчей в ней не хранятся";
inline constexpr Phrase kCacheLinkAfter =
    "' — символическая ссылка: результаты применения патчей в ней не хранятся";
// Opens the messages on a journal that cannot be applied: kMissingMiddle when the file is gone
// from its place, kForeignMiddle when another program changed it so nothing was written; both lead
// into the journal on a new line.
inline constexpr Phrase kInterrupted = "Работа программы была прервана, когда файл\r\n";
inline constexpr Phrase kMissingMiddle =
    "\r\nбыл изменён, но сейчас этого файла нет на прежнем месте (папка перемещена или диск не "
    "подключён). Журнал для его восстановления:\r\n";
inline constexpr Phrase kForeignMiddle =
    "\r\nбыл изменён, но с тех пор файл изменила другая программа, и восстановить его по журналу "
    "нельзя: в файл ничего не записано. Журнал:\r\n";
// Wraps the journal's name: the recovery journal cannot be read.
inline constexpr Phrase kUnreadableBefore = "Журнал восстановления файлов\r\n";
inline constexpr Phrase kUnreadableAfter = "\r\nне удаётся прочитать.";
// Asks whether to keep the journal until the next start; No deletes it.
inline constexpr Phrase kKeepJournal =
    "\r\nСохранить журнал до следующего запуска? («Нет» — удалить журнал)";
// Wraps the journal's name and an error: the journal could not be deleted.
inline constexpr Phrase kRemoveFailedBefore = "Не удалось удалить журнал '";
inline constexpr Phrase kRemoveFailedAfter = "': ";
// Wraps the file name and the other copy's journal: the file is loaded in another running copy,
// and only one copy may change it.
inline constexpr Phrase kRunningClaimBefore = "Файл '";
inline constexpr Phrase kRunningClaimMiddle =
    "' уже загружен в другой работающей копии программы (её журнал: '";
inline constexpr Phrase kRunningClaimAfter =
    "'). Изменять файл может только одна копия: выгрузите его там";
// Held by an instance whose journal is in another folder (another XDG_STATE_HOME or HOME).
inline constexpr Phrase kRunningClaimElsewhere =
    "' уже загружен в другой работающей копии программы. Изменять файл может только одна "
    "копия: выгрузите его там";
// Wraps the file name and the journal: an interrupted run changed the file; advises starting
// without arguments to restore it.
inline constexpr Phrase kAbandonedClaimBefore = "Файл '";
inline constexpr Phrase kAbandonedClaimMiddle =
    "' был изменён программой, работа которой была прервана; журнал для его восстановления: '";
inline constexpr Phrase kAbandonedClaimAfter =
    "'. Запустите программу без аргументов, чтобы восстановить файл";
// The journal names the file where it was: a start without arguments looks there.
inline constexpr Phrase kAbandonedMovedAfter =
    "'. Файл перемещён с тех пор, и запуск программы без аргументов его не найдёт: откройте "
    "его в окне программы (mirvanta ФАЙЛ1 ФАЙЛ2 или выбором файлов в окне) — при загрузке "
    "она предложит восстановить файл по журналу";
// Wraps the file name and the journal's name: the files were not loaded because a recovery journal
// is kept for that file.
inline constexpr Phrase kNotLoadedBefore = "Файлы не загружены: для файла '";
inline constexpr Phrase kNotLoadedMiddle = "' сохранён журнал восстановления '";
inline constexpr Phrase kNotLoadedAfter = "'";
// Wraps the file name, the old and the new length: another program changed the length after
// loading, and the changes were not written.
inline constexpr Phrase kLengthChangedBefore = "Длина файла '";
inline constexpr Phrase kLengthChangedMiddle = "' изменена другой программой после загрузки (было ";
inline constexpr Phrase kLengthChangedAnd = " байт, стало ";
inline constexpr Phrase kLengthChangedAfter = "). Изменения в него не записаны";

}  // namespace mirvanta::texts
