#pragma once
// The texts the core shows, UTF-8.

namespace mirvanta::texts {

inline constexpr const char* kEnterNames = "Пожалуйста, введите имена сравниваемых файлов";
inline constexpr const char* kOpenErrorBefore = "Ошибка при открытии файла '";
inline constexpr const char* kOpenErrorAfter =
    "'. Можно предположить неправильно заданные имя или путь";
inline constexpr const char* kLengthQuestionHead = "Указанные вами файлы имеют разную длину.\r";
inline constexpr const char* kLengthQuestionTail =
    "Программа не может корректно сравнить их напрямую, но может увеличить меньший файл до "
    "размера большего за счёт добавления в его конец байт со значением [00]. (При закрытии Вам "
    "будет предложено восстановить длину файла.) Продолжить?";
inline constexpr const char* kIdentical =
    "Загруженные в программу файлы полностью идентичны. Программа завершает текущую операцию";
inline constexpr const char* kExtendedBefore = "При загрузке в программу файл '";
inline constexpr const char* kExtendedAfter =
    "' был увеличен в размере. Восстановить его первоначальную длину?";
inline constexpr const char* kChangedBefore = "В главном файле ('";
inline constexpr const char* kChangedAfter =
    "') имеются изменения. Восстановить файл до первоначального состояния?";

inline constexpr const char* kReplacedBefore = "Файл '";
inline constexpr const char* kReplacedAfter =
    "' был заменён или удалён другой программой после загрузки. Изменения в него не "
    "записаны";
// The window's advice after kReplacedAfter and kLengthChangedAfter.
inline constexpr const char* kReloadAdvice = "; выгрузите файлы и загрузите их заново";
inline constexpr const char* kPatchRefusedBefore = "Патч '";
inline constexpr const char* kPatchRefusedMiddle = "' не применяется к файлу '";
inline constexpr const char* kPatchRefusedAfter = "'. ";
inline constexpr const char* kBuildLargeQuestion = ".\r\rПостроить такой результат всё равно?";
// "Патч BPS сделан для другого файла: он ждёт файл длиной 1024 байт, CRC32 0A1B2C3D,
// а у файла 1 длина 1536 байт, CRC32 4E5F6A7B"; a UPS names the other way too.
inline constexpr const char* kNearMissBefore = "Патч ";
inline constexpr const char* kNearMissExpects = " сделан для другого файла: он ждёт файл длиной ";
inline constexpr const char* kNearMissBytes = " байт, CRC32 ";
inline constexpr const char* kNearMissOrBackwards = " (или, в обратную сторону, длиной ";
inline constexpr const char* kNearMissFile1 = ", а у файла 1 длина ";
inline constexpr const char* kNearMissBareFile1 = ", а у файла 1 без заголовка копировщика (512 байт) длина ";
inline constexpr const char* kNearMissQuestion =
    ".\r\rОткрыть патч всё равно? Участками станут изменения, которые патч вносит в этот файл";
inline constexpr const char* kNoRoomForHeader =
    "Файл 1 короче заголовка копировщика (512 байт): применить патч после заголовка нельзя";
inline constexpr const char* kJournalFailedBefore =
    "Файлы не загружены: не удалось записать журнал для восстановления файлов в папку '";
inline constexpr const char* kJournalFailedAfter = "': ";
inline constexpr const char* kRecoveryFailedBefore = "Не удалось восстановить файл '";
inline constexpr const char* kRecoveryFailedAfter = "' (журнал сохранён до следующего запуска): ";
inline constexpr const char* kRecoveryBefore = "Работа программы была прервана, когда файл\r\n";
inline constexpr const char* kRecoveryMiddle = "\r\nбыл изменён (участков: ";
inline constexpr const char* kRecoveryAfter = "). Восстановить его исходное содержимое?";

// What a recovery cannot do, or asks about apart: a file 1 now shorter than it was, and
// bytes another program appended after the interruption.
inline constexpr const char* kShorterWas = "файл стал короче, чем был (было ";
inline constexpr const char* kShorterNow = " байт, стало ";
inline constexpr const char* kShorterRanges = "), и участки за его концом (";
inline constexpr const char* kShorterFirst = ", первый с позиции ";
inline constexpr const char* kShorterRangesAfter = ") восстановить нельзя";
inline constexpr const char* kRecoveryShorterBefore = "\r\nВнимание: ";
inline constexpr const char* kRecoveryShorterAfter = "; остальные участки будут восстановлены.";
inline constexpr const char* kShorterMiddle = "\r\nбыл изменён, но с тех пор ";
inline constexpr const char* kShorterJournal = ". Журнал с их исходными байтами:\r\n";
inline constexpr const char* kRecoveryTailBefore = "\r\nПосле прерывания в конец файла дописано байт: ";
inline constexpr const char* kRecoveryTailAt = " (с позиции ";
inline constexpr const char* kRecoveryTailAfter = "); об их судьбе будет задан отдельный вопрос.";
inline constexpr const char* kTailBefore = "В конец файла\r\n";
inline constexpr const char* kTailMiddle = "\r\nпосле прерывания работы программы дописано байт: ";
inline constexpr const char* kTailAt = " (с позиции ";
inline constexpr const char* kTailQuestion =
    "). Их записала другая программа. Сохранить эти байты в файле? («Да» — сохранить, «Нет» — "
    "отрезать файл до исходной длины, ";
inline constexpr const char* kTailAfter = " байт)";

inline constexpr const char* kJournalWriteBefore =
    "Не удалось записать журнал для восстановления файлов в папку '";
inline constexpr const char* kNoHomeFolder =
    "Не удалось определить домашнюю папку пользователя для журнала восстановления файлов";
inline constexpr const char* kForeignFolderBefore = "Папка '";
inline constexpr const char* kForeignFolderAfter =
    "' принадлежит другому пользователю: журнал восстановления файлов в ней не хранится";
inline constexpr const char* kLinkFolderAfter =
    "' — символическая ссылка: журнал восстановления файлов в ней не хранится";
// The patched results' folder, as the journal's.
inline constexpr const char* kCacheFailedBefore =
    "Не удалось сохранить результат применения патча в папку '";
inline constexpr const char* kCacheFailedAfter = "': ";
inline constexpr const char* kNoHomeForCache =
    "не удалось определить домашнюю папку пользователя (задайте XDG_CACHE_HOME)";
inline constexpr const char* kCacheForeignAfter =
    "' принадлежит другому пользователю: результаты применения патчей в ней не хранятся";
inline constexpr const char* kCacheLinkAfter =
    "' — символическая ссылка: результаты применения патчей в ней не хранятся";
inline constexpr const char* kInterrupted = "Работа программы была прервана, когда файл\r\n";
inline constexpr const char* kMissingMiddle =
    "\r\nбыл изменён, но сейчас этого файла нет на прежнем месте (папка перемещена или диск не "
    "подключён). Журнал для его восстановления:\r\n";
inline constexpr const char* kForeignMiddle =
    "\r\nбыл изменён, но с тех пор файл изменила другая программа, и восстановить его по журналу "
    "нельзя: в файл ничего не записано. Журнал:\r\n";
inline constexpr const char* kUnreadableBefore = "Журнал восстановления файлов\r\n";
inline constexpr const char* kUnreadableAfter = "\r\nне удаётся прочитать.";
inline constexpr const char* kKeepJournal =
    "\r\nСохранить журнал до следующего запуска? («Нет» — удалить журнал)";
inline constexpr const char* kRemoveFailedBefore = "Не удалось удалить журнал '";
inline constexpr const char* kRemoveFailedAfter = "': ";
inline constexpr const char* kRunningClaimBefore = "Файл '";
inline constexpr const char* kRunningClaimMiddle =
    "' уже загружен в другой работающей копии программы (её журнал: '";
inline constexpr const char* kRunningClaimAfter =
    "'). Изменять файл может только одна копия: выгрузите его там";
// Held by an instance whose journal is in another folder (another XDG_STATE_HOME or HOME).
inline constexpr const char* kRunningClaimElsewhere =
    "' уже загружен в другой работающей копии программы. Изменять файл может только одна "
    "копия: выгрузите его там";
inline constexpr const char* kAbandonedClaimBefore = "Файл '";
inline constexpr const char* kAbandonedClaimMiddle =
    "' был изменён программой, работа которой была прервана; журнал для его восстановления: '";
inline constexpr const char* kAbandonedClaimAfter =
    "'. Запустите программу без аргументов, чтобы восстановить файл";
// The journal names the file where it was: a start without arguments looks there.
inline constexpr const char* kAbandonedMovedAfter =
    "'. Файл перемещён с тех пор, и запуск программы без аргументов его не найдёт: откройте "
    "его в окне программы (mirvanta ФАЙЛ1 ФАЙЛ2 или выбором файлов в окне) — при загрузке "
    "она предложит восстановить файл по журналу";
inline constexpr const char* kNotLoadedBefore = "Файлы не загружены: для файла '";
inline constexpr const char* kNotLoadedMiddle = "' сохранён журнал восстановления '";
inline constexpr const char* kNotLoadedAfter = "'";
inline constexpr const char* kLengthChangedBefore = "Длина файла '";
inline constexpr const char* kLengthChangedMiddle = "' изменена другой программой после загрузки (было ";
inline constexpr const char* kLengthChangedAnd = " байт, стало ";
inline constexpr const char* kLengthChangedAfter = "). Изменения в него не записаны";

}  // namespace mirvanta::texts
