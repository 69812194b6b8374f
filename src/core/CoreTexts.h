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
    "записаны; выгрузите файлы и загрузите их заново";
inline constexpr const char* kPatchRefusedBefore = "Патч '";
inline constexpr const char* kPatchRefusedMiddle = "' не применяется к файлу '";
inline constexpr const char* kPatchRefusedAfter = "'. ";
inline constexpr const char* kJournalFailedBefore =
    "Файлы не загружены: не удалось записать журнал для восстановления файлов в папку '";
inline constexpr const char* kJournalFailedAfter = "': ";
inline constexpr const char* kRecoveryFailedBefore = "Не удалось восстановить файл '";
inline constexpr const char* kRecoveryFailedAfter = "' (журнал сохранён до следующего запуска): ";
inline constexpr const char* kRecoveryBefore = "Работа программы была прервана, когда файл\r\n";
inline constexpr const char* kRecoveryMiddle = "\r\nбыл изменён (участков: ";
inline constexpr const char* kRecoveryAfter = "). Восстановить его исходное содержимое?";

}  // namespace mirvanta::texts
