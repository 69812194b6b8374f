<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Mirvanta</name>
    <message>
        <source>Не понять, куда перейти. Смещение пишется десятичным числом или шестнадцатеричным с 0x или h (0x3D5DF, 3D5DFh), номер участка — с № или # (№ 214).</source>
        <translation>Cannot tell where to go. Write an offset as a decimal number or in hex with 0x or h (0x3D5DF, 3D5DFh), a range number with № or # (#214).</translation>
    </message>
    <message>
        <source>Смещение за концом файла (длина файла %1h).</source>
        <translation>The offset is past the end of the file (the file&apos;s length is %1h).</translation>
    </message>
    <message>
        <source>Участка с таким номером нет: их всего %1.</source>
        <translation>There is no range with that number: there are %1 in all.</translation>
    </message>
    <message>
        <source>Не понять байты для поиска: пишите пары шестнадцатеричных цифр (A9 00 8D), ?? — любой байт.</source>
        <translation>Cannot read the bytes to find: write pairs of hex digits (A9 00 8D), ?? for any byte.</translation>
    </message>
    <message>
        <source>Нечего искать.</source>
        <translation>Nothing to find.</translation>
    </message>
    <message>
        <source>Искать можно не больше 256 байт за раз, считая и ??. Сократите образец.</source>
        <translation>At most 256 bytes can be searched for at once, ?? included. Shorten the pattern.</translation>
    </message>
    <message>
        <source>Нужен хотя бы один байт, кроме ??.</source>
        <translation>At least one byte other than ?? is needed.</translation>
    </message>
    <message>
        <source>Этот текст нельзя записать в выбранной кодировке или таблице.</source>
        <translation>This text cannot be written in the chosen encoding or table.</translation>
    </message>
    <message>
        <source>Запуск </source>
        <translation>Run </translation>
    </message>
    <message>
        <source>: применено участков </source>
        <translation>: ranges applied </translation>
    </message>
    <message>
        <source> из </source>
        <translation> of </translation>
    </message>
    <message>
        <source>, кандидатов осталось </source>
        <translation>, candidates left </translation>
    </message>
    <message>
        <source>Запусков программы: </source>
        <translation>Program runs: </translation>
    </message>
    <message>
        <source>Файлы &apos;</source>
        <translation>The files &apos;</translation>
    </message>
    <message>
        <source>&apos; и &apos;</source>
        <translation>&apos; and &apos;</translation>
    </message>
    <message>
        <source>&apos; различаются только длиной (более длинный оканчивается нулевыми байтами): участков несовпадения нет, искать нечего</source>
        <translation>&apos; differ only in length (the longer one ends in zero bytes): there are no mismatch ranges, nothing to search for</translation>
    </message>
    <message>
        <source>Проверка не пройдена: эффект есть и без изменений — программа ответила «эффект есть» для файла &apos;</source>
        <translation>Check failed: the effect is there without changes: the program answered “effect present” for the file &apos;</translation>
    </message>
    <message>
        <source>&apos; без единого применённого участка. Поиск невозможен</source>
        <translation>&apos; with no range applied. The search is impossible</translation>
    </message>
    <message>
        <source>&apos; без единого применённого участка поиска (участки --keep применены). Поиск невозможен</source>
        <translation>&apos; with none of the search&apos;s ranges applied (the --keep ranges applied). The search is impossible</translation>
    </message>
    <message>
        <source>&apos; со всеми применёнными участками поиска (и участками --keep). Поиск невозможен</source>
        <translation>&apos; with all of the search&apos;s ranges applied (and the --keep ranges). The search is impossible</translation>
    </message>
    <message>
        <source>Проверка не пройдена: эффекта нет и при всех участках — программа ответила «эффекта нет» для файла &apos;</source>
        <translation>Check failed: there is no effect even with all ranges: the program answered “no effect” for the file &apos;</translation>
    </message>
    <message>
        <source>&apos; со всеми применёнными участками. Поиск невозможен</source>
        <translation>&apos; with all ranges applied. The search is impossible</translation>
    </message>
    <message>
        <source>Набор участков определить не удалось: программа слишком часто отвечала «не определить» (код 125)</source>
        <translation>The set of ranges could not be found: the program answered “cannot tell” (status 125) too often</translation>
    </message>
    <message>
        <source>В списке </source>
        <translation>The list </translation>
    </message>
    <message>
        <source> указан участок </source>
        <translation> names range </translation>
    </message>
    <message>
        <source>, а всего участков </source>
        <translation>, but the number of ranges is </translation>
    </message>
    <message>
        <source>Участок </source>
        <translation>Range </translation>
    </message>
    <message>
        <source> указан и в --ranges, и в --keep: участок поиска не может оставаться применённым</source>
        <translation> is named both in --ranges and in --keep: a range of the search cannot stay applied</translation>
    </message>
    <message>
        <source>Участков для поиска не осталось: все участки указаны в --keep</source>
        <translation>No ranges are left to search: all ranges are named in --keep</translation>
    </message>
    <message>
        <source>Поиск прерван: достигнут предел числа запусков (--max-runs): </source>
        <translation>Search aborted: the limit of runs (--max-runs) is reached: </translation>
    </message>
    <message>
        <source>. Кандидатов осталось: </source>
        <translation>. Candidates left: </translation>
    </message>
    <message>
        <source>Патч всех участков, кроме найденных (OUT — имя патча .ips, .bps или .ups): </source>
        <translation>A patch of all ranges but the found ones (OUT: a patch name .ips, .bps or .ups): </translation>
    </message>
    <message>
        <source>Программа &apos;</source>
        <translation>Program &apos;</translation>
    </message>
    <message>
        <source>&apos; не завершилась за </source>
        <translation>&apos; did not end within </translation>
    </message>
    <message>
        <source> с и была остановлена. Поиск прерван</source>
        <translation> s and was stopped. Search aborted</translation>
    </message>
    <message>
        <source>&apos; завершилась с кодом </source>
        <translation>&apos; ended with status </translation>
    </message>
    <message>
        <source> (128 и больше). Поиск прерван</source>
        <translation> (128 or above). Search aborted</translation>
    </message>
    <message>
        <source>&apos; завершена сигналом </source>
        <translation>&apos; was ended by signal </translation>
    </message>
    <message>
        <source>. Поиск прерван</source>
        <translation>. Search aborted</translation>
    </message>
    <message>
        <source>Не удалось запустить программу &apos;</source>
        <translation>Could not start the program &apos;</translation>
    </message>
    <message>
        <source>&apos;: </source>
        <translation>&apos;: </translation>
    </message>
    <message>
        <source>Не удалось дождаться завершения программы &apos;</source>
        <translation>Could not wait for the end of the program &apos;</translation>
    </message>
    <message>
        <source>это не программа (в начале файла нет строки #!)</source>
        <translation>this is not a program (the file does not start with a #! line)</translation>
    </message>
    <message>
        <source>. Поиск прерван: запустите его заново, когда файлы не будут меняться другими программами</source>
        <translation>. Search aborted: start it again when no other program changes the files</translation>
    </message>
    <message>
        <source>Поиск прерван сигналом завершения</source>
        <translation>Search aborted by a termination signal</translation>
    </message>
    <message>
        <source>Не удалось создать журнал отмены в папке &apos;</source>
        <translation>Could not create the undo journal in the folder &apos;</translation>
    </message>
    <message>
        <source>Ошибка при изменении файла &apos;</source>
        <translation>Error changing the file &apos;</translation>
    </message>
    <message>
        <source>Файл &apos;</source>
        <translation>File &apos;</translation>
    </message>
    <message>
        <source>&apos; возвращён в исходное состояние</source>
        <translation>&apos; is back in its original state</translation>
    </message>
    <message>
        <source>Не удалось вернуть файл &apos;</source>
        <translation>Could not return the file &apos;</translation>
    </message>
    <message>
        <source>&apos; в исходное состояние: </source>
        <translation>&apos; to its original state: </translation>
    </message>
    <message>
        <source>. Журнал отмены сохранён: файл будет восстановлен при следующем запуске окна программы</source>
        <translation>. The undo journal is kept: the file will be restored at the next start of the program&apos;s window</translation>
    </message>
    <message>
        <source>; участков за концом файла, которые нельзя восстановить: </source>
        <translation>; ranges past the end of the file that cannot be restored: </translation>
    </message>
    <message>
        <source>; за исходным концом файла остались добавленные для сравнения нулевые байты, а за ними — байты, дописанные программой</source>
        <translation>; past the file&apos;s original end the zero bytes added for the comparison are left, and after them the bytes the program appended</translation>
    </message>
    <message>
        <source>. Журнал отмены сохранён: &apos;</source>
        <translation>. The undo journal is kept: &apos;</translation>
    </message>
    <message>
        <source>&apos; (в нём исходные байты этих участков; окно программы при следующем запуске назовёт его)</source>
        <translation>&apos; (it holds these ranges&apos; original bytes; the program&apos;s window names it at its next start)</translation>
    </message>
    <message>
        <source>&apos;: при следующем запуске окно программы предложит вернуть файлу исходную длину</source>
        <translation>&apos;: at the next start the program&apos;s window offers to give the file back its original length</translation>
    </message>
    <message>
        <source>. Все участки в пределах этой длины восстановлены, журнал отмены удалён</source>
        <translation>. All ranges within this length are restored, the undo journal is deleted</translation>
    </message>
    <message>
        <source>&apos; заменила или удалила файл &apos;</source>
        <translation>&apos; replaced or deleted the file &apos;</translation>
    </message>
    <message>
        <source>&apos;: по этому имени теперь другой файл или ничего. Поиск прерван</source>
        <translation>&apos;: another file or nothing is under this name now. Search aborted</translation>
    </message>
    <message>
        <source>&apos; изменила файл &apos;</source>
        <translation>&apos; changed the file &apos;</translation>
    </message>
    <message>
        <source>&apos;, который при поиске не должен изменяться. Поиск прерван</source>
        <translation>&apos;, which must not change during the search. Search aborted</translation>
    </message>
    <message>
        <source>&apos; изменила длину файла &apos;</source>
        <translation>&apos; changed the length of the file &apos;</translation>
    </message>
    <message>
        <source>&apos;: было </source>
        <translation>&apos;: it was </translation>
    </message>
    <message>
        <source> байт, стало </source>
        <translation> bytes, now </translation>
    </message>
    <message>
        <source>&apos; изменила в файле &apos;</source>
        <translation>&apos; changed in the file &apos;</translation>
    </message>
    <message>
        <source>&apos; байты участка </source>
        <translation>&apos; the bytes of range </translation>
    </message>
    <message>
        <source> (начало </source>
        <translation> (start </translation>
    </message>
    <message>
        <source>, длина </source>
        <translation>, length </translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source> и ещё участков: </source>
        <translation> and more ranges: </translation>
    </message>
    <message>
        <source>&apos; </source>
        <translation>&apos; </translation>
    </message>
    <message>
        <source>байты вне участков: первый изменённый байт по смещению </source>
        <translation>bytes outside the ranges: the first changed byte at offset </translation>
    </message>
    <message>
        <source>байты вне участков в блоке от смещения </source>
        <translation>bytes outside the ranges in the block from offset </translation>
    </message>
    <message>
        <source> до </source>
        <translation> to </translation>
    </message>
    <message>
        <source>Участки файла &apos;</source>
        <translation>The ranges of the file &apos;</translation>
    </message>
    <message>
        <source>&apos; возвращены в исходное состояние, но программа изменила в нём </source>
        <translation>&apos; are back in their original state, but the program changed in it </translation>
    </message>
    <message>
        <source>. Эти байты остались такими, какими их оставила программа: журнал отмены хранит только байты участков</source>
        <translation>. These bytes stay as the program left them: the undo journal holds only the ranges&apos; bytes</translation>
    </message>
    <message>
        <source>по этому имени теперь другой файл или ничего</source>
        <translation>another file or nothing is under this name now</translation>
    </message>
    <message>
        <source>длина файла </source>
        <translation>file length </translation>
    </message>
    <message>
        <source> байт вместо </source>
        <translation> bytes instead of </translation>
    </message>
    <message>
        <source>байты участка </source>
        <translation>the bytes of range </translation>
    </message>
    <message>
        <source> не совпадают с исходными</source>
        <translation> do not match the original ones</translation>
    </message>
    <message>
        <source>Справка: mirvanta --help</source>
        <translation>Help: mirvanta --help</translation>
    </message>
    <message>
        <source>. Чтобы построить такой результат всё равно, укажите --allow-large-result</source>
        <translation>. To build such a result anyway, give --allow-large-result</translation>
    </message>
    <message>
        <source>Неизвестный параметр командной строки &apos;</source>
        <translation>Unknown command line option &apos;</translation>
    </message>
    <message>
        <source>&apos;</source>
        <translation>&apos;</translation>
    </message>
    <message>
        <source>Не указано значение параметра &apos;</source>
        <translation>No value given for the option &apos;</translation>
    </message>
    <message>
        <source>Параметр &apos;</source>
        <translation>Option &apos;</translation>
    </message>
    <message>
        <source>&apos; не принимает значения</source>
        <translation>&apos; takes no value</translation>
    </message>
    <message>
        <source>&apos; указан более одного раза</source>
        <translation>&apos; is given more than once</translation>
    </message>
    <message>
        <source>Ошибка в командной строке: </source>
        <translation>Error in the command line: </translation>
    </message>
    <message>
        <source>Параметры --report, --patch и --bisect нельзя указывать вместе</source>
        <translation>The options --report, --patch and --bisect cannot be given together</translation>
    </message>
    <message>
        <source>Нужно указать два файла: ФАЙЛ1 и ФАЙЛ2</source>
        <translation>Two files are needed: FILE1 and FILE2</translation>
    </message>
    <message>
        <source>Для окна укажите два файла (ФАЙЛ1 и ФАЙЛ2) или ни одного</source>
        <translation>For the window give two files (FILE1 and FILE2) or none</translation>
    </message>
    <message>
        <source>Недопустимое значение допуска &apos;</source>
        <translation>Invalid tolerance &apos;</translation>
    </message>
    <message>
        <source>&apos;: нужно целое число от 0 до 999998</source>
        <translation>&apos;: a whole number from 0 to 999998 is needed</translation>
    </message>
    <message>
        <source>Недопустимое значение --timeout &apos;</source>
        <translation>Invalid value of --timeout &apos;</translation>
    </message>
    <message>
        <source>&apos;: нужно положительное число секунд</source>
        <translation>&apos;: a positive number of seconds is needed</translation>
    </message>
    <message>
        <source>Недопустимое значение </source>
        <translation>Invalid value of </translation>
    </message>
    <message>
        <source> &apos;</source>
        <translation> &apos;</translation>
    </message>
    <message>
        <source>&apos;: нужны номера участков и промежутки через запятую, например 3-40,57</source>
        <translation>&apos;: range numbers and spans separated by commas are needed, for example 3-40,57</translation>
    </message>
    <message>
        <source>Недопустимое значение --max-runs &apos;</source>
        <translation>Invalid value of --max-runs &apos;</translation>
    </message>
    <message>
        <source>&apos;: нужно целое положительное число</source>
        <translation>&apos;: a positive whole number is needed</translation>
    </message>
    <message>
        <source>Неизвестный формат патча &apos;</source>
        <translation>Unknown patch format &apos;</translation>
    </message>
    <message>
        <source>Неизвестная кодировка отчёта &apos;</source>
        <translation>Unknown report encoding &apos;</translation>
    </message>
    <message>
        <source>&apos;: допустимы utf-8 и cp1251</source>
        <translation>&apos;: utf-8 and cp1251 are allowed</translation>
    </message>
    <message>
        <source>Неизвестный язык интерфейса &apos;</source>
        <translation>Unknown interface language &apos;</translation>
    </message>
    <message>
        <source>&apos;: допустимы ru и en</source>
        <translation>&apos;: ru and en are allowed</translation>
    </message>
    <message>
        <source>&apos; используется только с </source>
        <translation>&apos; is used only with </translation>
    </message>
    <message>
        <source>--bisect и --patch</source>
        <translation>--bisect and --patch</translation>
    </message>
    <message>
        <source>Параметры --ranges и --exclude нельзя указывать вместе</source>
        <translation>The options --ranges and --exclude cannot be given together</translation>
    </message>
    <message>
        <source>Параметр &apos;--emulator&apos; используется только для окна, без --report, --patch и --bisect</source>
        <translation>The option &apos;--emulator&apos; is used only for the window, without --report, --patch and --bisect</translation>
    </message>
    <message>
        <source>Программа после &apos;--&apos; используется только с --bisect</source>
        <translation>A program after &apos;--&apos; is used only with --bisect</translation>
    </message>
    <message>
        <source>Для --bisect укажите программу после &apos;--&apos;</source>
        <translation>For --bisect give a program after &apos;--&apos;</translation>
    </message>
    <message>
        <source>Формат патча не определить по имени &apos;</source>
        <translation>Cannot tell the patch format from the name &apos;</translation>
    </message>
    <message>
        <source>Ошибка при чтении файлов &apos;</source>
        <translation>Error reading the files &apos;</translation>
    </message>
    <message>
        <source>Чтение и сравнение файлов . . . </source>
        <translation>Reading and comparing files . . . </translation>
    </message>
    <message>
        <source>Не удалось запустить окно программы &apos;</source>
        <translation>Could not start the program&apos;s window &apos;</translation>
    </message>
    <message>
        <source>Ошибка при чтении файла &apos;</source>
        <translation>Error reading the file &apos;</translation>
    </message>
    <message>
        <source>Ошибка при записи файла &apos;</source>
        <translation>Error writing the file &apos;</translation>
    </message>
    <message>
        <source>Ошибка при записи в стандартный вывод: </source>
        <translation>Error writing to standard output: </translation>
    </message>
    <message>
        <source>стандартный вывод закрыт: программа, которая его читала, завершилась</source>
        <translation>standard output is closed: the program that read it has ended</translation>
    </message>
    <message>
        <source>стандартный вывод закрыт</source>
        <translation>standard output is closed</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>. Чтобы применить патч всё равно, укажите --ignore-checksum</source>
        <translation>. To apply the patch anyway, give --ignore-checksum</translation>
    </message>
    <message>
        <source>&apos; не является обычным файлом (это папка, устройство или канал). Патч можно записать только в обычный файл</source>
        <translation>&apos; is not a regular file (it is a folder, a device or a pipe). A patch can be written only to a regular file</translation>
    </message>
    <message>
        <source>&apos; является одним из сравниваемых файлов. Патч не может быть записан на его место</source>
        <translation>&apos; is one of the files being compared. The patch cannot be written over it</translation>
    </message>
    <message>
        <source>Пожалуйста, введите имена сравниваемых файлов</source>
        <translation>Please enter the names of the files to compare</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла &apos;</source>
        <translation>Error opening the file &apos;</translation>
    </message>
    <message>
        <source>&apos;. Можно предположить неправильно заданные имя или путь</source>
        <translation>&apos;. The name or path may be wrong</translation>
    </message>
    <message>
        <source>Указанные вами файлы имеют разную длину.&#xd;</source>
        <translation>The files you named have different lengths.&#xd;</translation>
    </message>
    <message>
        <source>Программа не может корректно сравнить их напрямую, но может увеличить меньший файл до размера большего за счёт добавления в его конец байт со значением [00]. (При закрытии Вам будет предложено восстановить длину файла.) Продолжить?</source>
        <translation>The program cannot compare them directly, but it can extend the shorter file to the length of the longer one by appending bytes of value [00] to its end. (When closing, you will be offered to restore the file&apos;s length.) Continue?</translation>
    </message>
    <message>
        <source>Загруженные в программу файлы полностью идентичны. Программа завершает текущую операцию</source>
        <translation>The files loaded into the program are completely identical. The program ends the current operation</translation>
    </message>
    <message>
        <source>При загрузке в программу файл &apos;</source>
        <translation>When loaded into the program, the file &apos;</translation>
    </message>
    <message>
        <source>&apos; был увеличен в размере. Восстановить его первоначальную длину?</source>
        <translation>&apos; was extended. Restore its original length?</translation>
    </message>
    <message>
        <source>В главном файле (&apos;</source>
        <translation>The main file (&apos;</translation>
    </message>
    <message>
        <source>&apos;) имеются изменения. Восстановить файл до первоначального состояния?</source>
        <translation>&apos;) has changes. Restore the file to its original state?</translation>
    </message>
    <message>
        <source>&apos; был заменён или удалён другой программой после загрузки. Изменения в него не записаны</source>
        <translation>&apos; was replaced or deleted by another program after loading. The changes were not written to it</translation>
    </message>
    <message>
        <source>; выгрузите файлы и загрузите их заново</source>
        <translation>; unload the files and load them again</translation>
    </message>
    <message>
        <source>Патч &apos;</source>
        <translation>Patch &apos;</translation>
    </message>
    <message>
        <source>&apos; не применяется к файлу &apos;</source>
        <translation>&apos; does not apply to the file &apos;</translation>
    </message>
    <message>
        <source>&apos;. </source>
        <translation>&apos;. </translation>
    </message>
    <message>
        <source>.&#xd;&#xd;Построить такой результат всё равно?</source>
        <translation>.&#xd;&#xd;Build such a result anyway?</translation>
    </message>
    <message>
        <source>Патч </source>
        <translation>The </translation>
    </message>
    <message>
        <source> сделан для другого файла: он ждёт файл длиной </source>
        <translation> patch was made for another file: it expects a file of length </translation>
    </message>
    <message>
        <source> байт, CRC32 </source>
        <translation> bytes, CRC32 </translation>
    </message>
    <message>
        <source> (или, в обратную сторону, длиной </source>
        <translation> (or, the other way round, of length </translation>
    </message>
    <message>
        <source>, а у файла 1 длина </source>
        <translation>, while file 1 has length </translation>
    </message>
    <message>
        <source>, а у файла 1 без заголовка копировщика (512 байт) длина </source>
        <translation>, while file 1 without its copier header (512 bytes) has length </translation>
    </message>
    <message>
        <source>.&#xd;&#xd;Открыть патч всё равно? Участками станут изменения, которые патч вносит в этот файл</source>
        <translation>.&#xd;&#xd;Open the patch anyway? The ranges will be the changes the patch makes to this file</translation>
    </message>
    <message>
        <source>Файл 1 короче заголовка копировщика (512 байт): применить патч после заголовка нельзя</source>
        <translation>File 1 is shorter than a copier header (512 bytes): the patch cannot be applied after the header</translation>
    </message>
    <message>
        <source>Файлы не загружены: не удалось записать журнал для восстановления файлов в папку &apos;</source>
        <translation>The files were not loaded: could not write the journal for restoring files to the folder &apos;</translation>
    </message>
    <message>
        <source>Не удалось восстановить файл &apos;</source>
        <translation>Could not restore the file &apos;</translation>
    </message>
    <message>
        <source>&apos; (журнал сохранён до следующего запуска): </source>
        <translation>&apos; (the journal is kept until the next start): </translation>
    </message>
    <message>
        <source>Работа программы была прервана, когда файл&#xd;
</source>
        <translation>The program was interrupted while the file&#xd;
</translation>
    </message>
    <message>
        <source>&#xd;
был изменён (участков: </source>
        <translation>&#xd;
was changed (ranges: </translation>
    </message>
    <message>
        <source>). Восстановить его исходное содержимое?</source>
        <translation>). Restore its original contents?</translation>
    </message>
    <message>
        <source>файл стал короче, чем был (было </source>
        <translation>the file became shorter than it was (it was </translation>
    </message>
    <message>
        <source>), и участки за его концом (</source>
        <translation>), and the ranges past its end (</translation>
    </message>
    <message>
        <source>, первый с позиции </source>
        <translation>, the first at position </translation>
    </message>
    <message>
        <source>) восстановить нельзя</source>
        <translation>) cannot be restored</translation>
    </message>
    <message>
        <source>&#xd;
Внимание: </source>
        <translation>&#xd;
Warning: </translation>
    </message>
    <message>
        <source>; остальные участки будут восстановлены.</source>
        <translation>; the other ranges will be restored.</translation>
    </message>
    <message>
        <source>&#xd;
был изменён, но с тех пор </source>
        <translation>&#xd;
was changed, but since then </translation>
    </message>
    <message>
        <source>. Журнал с их исходными байтами:&#xd;
</source>
        <translation>. The journal with their original bytes:&#xd;
</translation>
    </message>
    <message>
        <source>&#xd;
После прерывания в конец файла дописано байт: </source>
        <translation>&#xd;
After the interruption, bytes were appended to the end of the file: </translation>
    </message>
    <message>
        <source> (с позиции </source>
        <translation> (from position </translation>
    </message>
    <message>
        <source>); об их судьбе будет задан отдельный вопрос.</source>
        <translation>); you will be asked about them separately.</translation>
    </message>
    <message>
        <source>В конец файла&#xd;
</source>
        <translation>To the end of the file&#xd;
</translation>
    </message>
    <message>
        <source>&#xd;
после прерывания работы программы дописано байт: </source>
        <translation>&#xd;
bytes were appended after the program was interrupted: </translation>
    </message>
    <message>
        <source>). Их записала другая программа. Сохранить эти байты в файле? («Да» — сохранить, «Нет» — отрезать файл до исходной длины, </source>
        <translation>). Another program wrote them. Keep these bytes in the file? (“Yes” keeps them, “No” cuts the file to its original length, </translation>
    </message>
    <message>
        <source> байт)</source>
        <translation> bytes)</translation>
    </message>
    <message>
        <source>Не удалось записать журнал для восстановления файлов в папку &apos;</source>
        <translation>Could not write the journal for restoring files to the folder &apos;</translation>
    </message>
    <message>
        <source>Не удалось определить домашнюю папку пользователя для журнала восстановления файлов</source>
        <translation>Could not find the user&apos;s home folder for the journal for restoring files</translation>
    </message>
    <message>
        <source>Папка &apos;</source>
        <translation>Folder &apos;</translation>
    </message>
    <message>
        <source>&apos; принадлежит другому пользователю: журнал восстановления файлов в ней не хранится</source>
        <translation>&apos; belongs to another user: the journal for restoring files is not kept in it</translation>
    </message>
    <message>
        <source>&apos; — символическая ссылка: журнал восстановления файлов в ней не хранится</source>
        <translation>&apos; is a symbolic link: the journal for restoring files is not kept in it</translation>
    </message>
    <message>
        <source>Не удалось сохранить результат применения патча в папку &apos;</source>
        <translation>Could not save the result of applying the patch to the folder &apos;</translation>
    </message>
    <message>
        <source>не удалось определить домашнюю папку пользователя (задайте XDG_CACHE_HOME)</source>
        <translation>could not find the user&apos;s home folder (set XDG_CACHE_HOME)</translation>
    </message>
    <message>
        <source>&apos; принадлежит другому пользователю: результаты применения патчей в ней не хранятся</source>
        <translation>&apos; belongs to another user: results of applying patches are not kept in it</translation>
    </message>
    <message>
        <source>&apos; — символическая ссылка: результаты применения патчей в ней не хранятся</source>
        <translation>&apos; is a symbolic link: results of applying patches are not kept in it</translation>
    </message>
    <message>
        <source>&#xd;
был изменён, но сейчас этого файла нет на прежнем месте (папка перемещена или диск не подключён). Журнал для его восстановления:&#xd;
</source>
        <translation>&#xd;
was changed, but the file is no longer where it was (the folder was moved or the disk is not mounted). The journal for restoring it:&#xd;
</translation>
    </message>
    <message>
        <source>&#xd;
был изменён, но с тех пор файл изменила другая программа, и восстановить его по журналу нельзя: в файл ничего не записано. Журнал:&#xd;
</source>
        <translation>&#xd;
was changed, but since then another program changed the file, and it cannot be restored from the journal: nothing was written to the file. The journal:&#xd;
</translation>
    </message>
    <message>
        <source>Журнал восстановления файлов&#xd;
</source>
        <translation>The journal for restoring files&#xd;
</translation>
    </message>
    <message>
        <source>&#xd;
не удаётся прочитать.</source>
        <translation>&#xd;
cannot be read.</translation>
    </message>
    <message>
        <source>&#xd;
Сохранить журнал до следующего запуска? («Нет» — удалить журнал)</source>
        <translation>&#xd;
Keep the journal until the next start? (“No” deletes the journal)</translation>
    </message>
    <message>
        <source>Не удалось удалить журнал &apos;</source>
        <translation>Could not delete the journal &apos;</translation>
    </message>
    <message>
        <source>&apos; уже загружен в другой работающей копии программы (её журнал: &apos;</source>
        <translation>&apos; is already loaded in another running copy of the program (its journal: &apos;</translation>
    </message>
    <message>
        <source>&apos;). Изменять файл может только одна копия: выгрузите его там</source>
        <translation>&apos;). Only one copy may change the file: unload it there</translation>
    </message>
    <message>
        <source>&apos; уже загружен в другой работающей копии программы. Изменять файл может только одна копия: выгрузите его там</source>
        <translation>&apos; is already loaded in another running copy of the program. Only one copy may change the file: unload it there</translation>
    </message>
    <message>
        <source>&apos; был изменён программой, работа которой была прервана; журнал для его восстановления: &apos;</source>
        <translation>&apos; was changed by a program that was interrupted; the journal for restoring it: &apos;</translation>
    </message>
    <message>
        <source>&apos;. Запустите программу без аргументов, чтобы восстановить файл</source>
        <translation>&apos;. Start the program without arguments to restore the file</translation>
    </message>
    <message>
        <source>&apos;. Файл перемещён с тех пор, и запуск программы без аргументов его не найдёт: откройте его в окне программы (mirvanta ФАЙЛ1 ФАЙЛ2 или выбором файлов в окне) — при загрузке она предложит восстановить файл по журналу</source>
        <translation>&apos;. The file has been moved since, and starting the program without arguments will not find it: open it in the program&apos;s window (mirvanta FILE1 FILE2 or by choosing the files in the window); on loading it offers to restore the file from the journal</translation>
    </message>
    <message>
        <source>Файлы не загружены: для файла &apos;</source>
        <translation>The files were not loaded: for the file &apos;</translation>
    </message>
    <message>
        <source>&apos; сохранён журнал восстановления &apos;</source>
        <translation>&apos; a journal for restoring it is kept at &apos;</translation>
    </message>
    <message>
        <source>Длина файла &apos;</source>
        <translation>The length of the file &apos;</translation>
    </message>
    <message>
        <source>&apos; изменена другой программой после загрузки (было </source>
        <translation>&apos; was changed by another program after loading (it was </translation>
    </message>
    <message>
        <source>). Изменения в него не записаны</source>
        <translation>). The changes were not written to it</translation>
    </message>
    <message>
        <source>Формат IPS не может записать изменение по смещению %s: его смещения не больше FFFFFF (16 МиБ − 1). Сохраните патч в формате BPS</source>
        <translation>The IPS format cannot write a change at offset %s: its offsets are at most FFFFFF (16 MiB − 1). Save the patch as BPS</translation>
    </message>
    <message>
        <source>Формат IPS не может укоротить файл до длины %s: длина после усечения не больше FFFFFF (16 МиБ − 1). Сохраните патч в формате BPS</source>
        <translation>The IPS format cannot cut a file to the length %s: the length after truncation is at most FFFFFF (16 MiB − 1). Save the patch as BPS</translation>
    </message>
    <message>
        <source>Это не патч IPS: в начале нет заголовка PATCH</source>
        <translation>This is not an IPS patch: it does not start with the PATCH header</translation>
    </message>
    <message>
        <source>Патч IPS слишком короткий: он обрывается до метки EOF</source>
        <translation>The IPS patch is too short: it breaks off before the EOF mark</translation>
    </message>
    <message>
        <source>Патч IPS повреждён: после метки EOF лишние байты</source>
        <translation>The IPS patch is damaged: extra bytes follow the EOF mark</translation>
    </message>
    <message>
        <source>Это не патч BPS: в начале нет заголовка BPS1</source>
        <translation>This is not a BPS patch: it does not start with the BPS1 header</translation>
    </message>
    <message>
        <source>Патч BPS слишком короткий: в нём нет даже длин файлов и контрольных сумм</source>
        <translation>The BPS patch is too short: it does not even hold the files&apos; lengths and checksums</translation>
    </message>
    <message>
        <source>Патч BPS сделан для другого файла и не применяется к нему: его команды выходят за конец файла</source>
        <translation>The BPS patch was made for another file and does not apply to it: its commands go past the end of the file</translation>
    </message>
    <message>
        <source>Патч BPS повреждён: его команды выходят за границы файлов</source>
        <translation>The BPS patch is damaged: its commands go outside the files</translation>
    </message>
    <message>
        <source>Патч BPS повреждён: его контрольная сумма не совпадает</source>
        <translation>The BPS patch is damaged: its checksum does not match</translation>
    </message>
    <message>
        <source>Патч BPS сделан для другого файла: длина исходного файла %s, а патч ждёт %s (hex)</source>
        <translation>The BPS patch was made for another file: the source file&apos;s length is %s, the patch expects %s (hex)</translation>
    </message>
    <message>
        <source>Патч BPS сделан для другого файла: контрольная сумма исходного файла не совпадает</source>
        <translation>The BPS patch was made for another file: the source file&apos;s checksum does not match</translation>
    </message>
    <message>
        <source>Патч BPS не дал ожидаемого файла: контрольная сумма результата не совпадает</source>
        <translation>The BPS patch did not give the expected file: the result&apos;s checksum does not match</translation>
    </message>
    <message>
        <source>Это не патч UPS: в начале нет заголовка UPS1</source>
        <translation>This is not a UPS patch: it does not start with the UPS1 header</translation>
    </message>
    <message>
        <source>Патч UPS слишком короткий: в нём нет даже длин файлов и контрольных сумм</source>
        <translation>The UPS patch is too short: it does not even hold the files&apos; lengths and checksums</translation>
    </message>
    <message>
        <source>Патч UPS повреждён: его участки выходят за границы файлов</source>
        <translation>The UPS patch is damaged: its ranges go outside the files</translation>
    </message>
    <message>
        <source>Патч UPS повреждён: его контрольная сумма не совпадает</source>
        <translation>The UPS patch is damaged: its checksum does not match</translation>
    </message>
    <message>
        <source>Патч UPS сделан для другого файла: ни длина и контрольная сумма исходного файла, ни длина и контрольная сумма результата не совпадают с файлом 1</source>
        <translation>The UPS patch was made for another file: neither the source file&apos;s length and checksum nor the result&apos;s match file 1</translation>
    </message>
    <message>
        <source>Патч UPS не дал ожидаемого файла: контрольная сумма результата не совпадает</source>
        <translation>The UPS patch did not give the expected file: the result&apos;s checksum does not match</translation>
    </message>
    <message>
        <source>Патч повреждён или слишком велик: результат длиной %s байт (hex) не поместится на диске</source>
        <translation>The patch is damaged or too large: a result of %s bytes (hex) will not fit on the disk</translation>
    </message>
    <message>
        <source>Патч объявляет результат длиной %s байт (hex), а патч такой длины честно даёт не больше %s байт (hex)</source>
        <translation>The patch declares a result of %s bytes (hex), but a patch of its length honestly gives at most %s bytes (hex)</translation>
    </message>
    <message>
        <source>16 первых байт каждого участка + 2 предваряющих байта (в момент загрузки файлов в программу)</source>
        <translation>The first 16 bytes of each range + 2 bytes before it (as when the files were loaded)</translation>
    </message>
    <message>
        <source>Участки несовпадения.txt</source>
        <translation>Mismatch ranges.txt</translation>
    </message>
    <message>
        <source>Все файлы|*.*|Текстовые файлы (*.txt)|*.txt</source>
        <translation>All files|*.*|Text files (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>Определите файл для сохранения информации</source>
        <translation>Choose the file to save the information to</translation>
    </message>
    <message>
        <source>Указанный Вами файл уже существует. Хотите его заменить?</source>
        <translation>The file you named already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>&apos; не является обычным файлом (это папка, устройство или канал). Отчёт можно записать только в обычный файл</source>
        <translation>&apos; is not a regular file (it is a folder, a device or a pipe). A report can be written only to a regular file</translation>
    </message>
    <message>
        <source>&apos; является одним из сравниваемых файлов. Отчёт не может быть записан на его место</source>
        <translation>&apos; is one of the files being compared. The report cannot be written over it</translation>
    </message>
    <message>
        <source>  (патч </source>
        <translation>  (patch </translation>
    </message>
    <message>
        <source>, сделан для другого файла</source>
        <translation>, made for another file</translation>
    </message>
    <message>
        <source>, применён к файлу 1</source>
        <translation>, applied to file 1</translation>
    </message>
    <message>
        <source>, применён в обратную сторону</source>
        <translation>, applied backwards</translation>
    </message>
    <message>
        <source> после заголовка копировщика в 512 байт</source>
        <translation> after a 512-byte copier header</translation>
    </message>
    <message>
        <source> по выбору пользователя</source>
        <translation> by the user&apos;s choice</translation>
    </message>
    <message>
        <source>Длина файла 1 на 512 больше кратной 1024: возможно, в начале файла заголовок копировщика. Если патч IPS сделан для файла без заголовка, загрузите файлы, запустив программу с параметром --skip-header</source>
        <translation>File 1&apos;s length is 512 more than a multiple of 1024: the file may start with a copier header. If the IPS patch was made for a file without a header, load the files by starting the program with --skip-header</translation>
    </message>
    <message>
        <source>Патч UPS применён в обратную сторону.</source>
        <translation>The UPS patch was applied backwards.</translation>
    </message>
    <message>
        <source>Патч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).</source>
        <translation>The patch was applied to file 1 after the copier header (the first 512 bytes are unchanged).</translation>
    </message>
    <message>
        <source>Патч сделан для другого файла (контрольные суммы не совпадают) и применён по выбору пользователя.</source>
        <translation>The patch was made for another file (the checksums do not match) and applied by the user&apos;s choice.</translation>
    </message>
    <message>
        <source>                      === ОБЩАЯ ИНФОРМАЦИЯ ===&#xd;
Сравниваемые файлы:&#xd;
</source>
        <translation>                      === GENERAL INFORMATION ===&#xd;
Files compared:&#xd;
</translation>
    </message>
    <message>
        <source>Количествово байт, считающихся совпадающими случайно: </source>
        <translation>Number of bytes that count as matching by chance: </translation>
    </message>
    <message>
        <source>Длина каждого из сравниваемых файлов: </source>
        <translation>Length of each of the files compared: </translation>
    </message>
    <message>
        <source>Всего обнаружено участков несовпадения: </source>
        <translation>Mismatch ranges found in all: </translation>
    </message>
    <message>
        <source>Всего байт в несовпадающих участках: </source>
        <translation>Bytes in mismatch ranges in all: </translation>
    </message>
    <message>
        <source>Их отношение к длине файла: </source>
        <translation>Their share of the file&apos;s length: </translation>
    </message>
    <message>
        <source>            === ИНФОРМАЦИЯ ОБ УЧАСТКЕ № </source>
        <translation>            === INFORMATION ON RANGE No. </translation>
    </message>
    <message>
        <source>Индекс первого байта: &#x9;</source>
        <translation>Index of the first byte: &#x9;</translation>
    </message>
    <message>
        <source>Индекс последнего байта: &#x9;</source>
        <translation>Index of the last byte: &#x9;</translation>
    </message>
    <message>
        <source>Длина участка, байт: &#x9;</source>
        <translation>Range length, bytes: &#x9;</translation>
    </message>
    <message>
        <source>Отношение к длине файла: &#x9;</source>
        <translation>Share of the file&apos;s length: &#x9;</translation>
    </message>
    <message>
        <source>Участки несовпадения между файлами &apos;</source>
        <translation>Mismatch ranges between the files &apos;</translation>
    </message>
    <message>
        <source>&apos; при установленном пределе случайного совпадения = </source>
        <translation>&apos; with the chance match limit set to </translation>
    </message>
    <message>
        <source> (dec). (Адреса и длины - hex.)</source>
        <translation> (dec). (Addresses and lengths are hex.)</translation>
    </message>
    <message>
        <source> № участка   первый байт   последний байт    длина</source>
        <translation> Range No.    first byte        last byte   length</translation>
    </message>
    <message>
        <source>&amp;Байты участка . . .</source>
        <translation>Range &amp;bytes . . .</translation>
    </message>
    <message>
        <source>Пере&amp;йти к смещению или участку . . .</source>
        <translation>&amp;Go to offset or range . . .</translation>
    </message>
    <message>
        <source>Байты участка</source>
        <translation>Range bytes</translation>
    </message>
    <message>
        <source>Текст:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Таблица . . .</source>
        <translation>Table . . .</translation>
    </message>
    <message>
        <source>Перейти:</source>
        <translation>Go to:</translation>
    </message>
    <message>
        <source>Найти:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>байты (hex)</source>
        <translation>bytes (hex)</translation>
    </message>
    <message>
        <source>текст</source>
        <translation>text</translation>
    </message>
    <message>
        <source>в файле 1</source>
        <translation>in file 1</translation>
    </message>
    <message>
        <source>в файле 2</source>
        <translation>in file 2</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вперёд</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Смещение</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Файл %1: %2</source>
        <translation>File %1: %2</translation>
    </message>
    <message>
        <source>Смещение %1h: %2.</source>
        <translation>Offset %1h: %2.</translation>
    </message>
    <message>
        <source>Найдено по смещению %1h: %2.</source>
        <translation>Found at offset %1h: %2.</translation>
    </message>
    <message>
        <source>участок № %1</source>
        <translation>range No. %1</translation>
    </message>
    <message>
        <source>вне участков</source>
        <translation>outside the ranges</translation>
    </message>
    <message>
        <source>Дальше не найдено.</source>
        <translation>Not found further on.</translation>
    </message>
    <message>
        <source>Раньше не найдено.</source>
        <translation>Not found before.</translation>
    </message>
    <message>
        <source>Байты — пары шестнадцатеричных цифр (A9 00 8D), ?? — любой байт; текст — в кодировке текстовых колонок. Не больше 256 байт.</source>
        <translation>Bytes: pairs of hex digits (A9 00 8D), ?? for any byte; text: in the text columns&apos; encoding. At most 256 bytes.</translation>
    </message>
    <message>
        <source>Идёт поиск… Esc — остановить.</source>
        <translation>Searching… Esc stops.</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Поиск остановлен.</source>
        <translation>Search stopped.</translation>
    </message>
    <message>
        <source>Выберите файл таблицы</source>
        <translation>Choose a table file</translation>
    </message>
    <message>
        <source>Таблицы (*.tbl)|*.tbl|Все файлы|*.*</source>
        <translation>Tables (*.tbl)|*.tbl|All files|*.*</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл таблицы &quot;%1&quot;.</source>
        <translation>Could not read the table file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>В файле таблицы &quot;%1&quot; нет ни одной строки вида XX=текст.</source>
        <translation>The table file &quot;%1&quot; has no line of the form XX=text.</translation>
    </message>
    <message>
        <source>В файле таблицы &quot;%1&quot; не прочитаны строки %2. Остальные строки прочитаны.</source>
        <translation>In the table file &quot;%1&quot; lines %2 were not read. The other lines were read.</translation>
    </message>
    <message>
        <source>%1: ожидается XX=текст</source>
        <translation>%1: XX=text expected</translation>
    </message>
    <message>
        <source>%1: текст длиннее %2 знаков</source>
        <translation>%1: text longer than %2 characters</translation>
    </message>
    <message>
        <source>В файле таблицы &quot;%1&quot; ни одна строка не прочитана — строки %2.</source>
        <translation>In the table file &quot;%1&quot; no line was read: lines %2.</translation>
    </message>
    <message>
        <source>Текст показан в ASCII.</source>
        <translation>The text is shown in ASCII.</translation>
    </message>
    <message>
        <source>Запустить файл через внешнюю программу</source>
        <translation>Run the file with the external program</translation>
    </message>
    <message>
        <source>&amp;Управление</source>
        <translation>&amp;Control</translation>
    </message>
    <message>
        <source>&amp;Загрузить и сравнить файлы . . .</source>
        <translation>&amp;Load and compare files . . .</translation>
    </message>
    <message>
        <source>&amp;Определить внешнюю программу . . .</source>
        <translation>Choose the &amp;external program . . .</translation>
    </message>
    <message>
        <source>&amp;Результаты -&gt; в txt-файл . . .</source>
        <translation>&amp;Results -&gt; to a txt file . . .</translation>
    </message>
    <message>
        <source>Результаты -&gt; в па&amp;тч . . .</source>
        <translation>Results -&gt; to a pa&amp;tch . . .</translation>
    </message>
    <message>
        <source>&amp;Все участки переместить направо</source>
        <translation>Move &amp;all ranges to the right</translation>
    </message>
    <message>
        <source>&amp;Переключить все участки</source>
        <translation>T&amp;oggle all ranges</translation>
    </message>
    <message>
        <source>Выделенные участки переместить на&amp;лево</source>
        <translation>Move selected ranges to the le&amp;ft</translation>
    </message>
    <message>
        <source>Выделенные участки переместить напр&amp;аво</source>
        <translation>Move selected ranges to the r&amp;ight</translation>
    </message>
    <message>
        <source>Выделить вс&amp;е участки</source>
        <translation>Select all range&amp;s</translation>
    </message>
    <message>
        <source>Выделить &amp;участки, перемещённые налево</source>
        <translation>Select ranges moved to the left (&amp;u)</translation>
    </message>
    <message>
        <source>Пои&amp;ск участков . . .</source>
        <translation>Searc&amp;h for ranges . . .</translation>
    </message>
    <message>
        <source>Результаты без вы&amp;деленных -&gt; в патч . . .</source>
        <translation>Results without the selecte&amp;d -&gt; to a patch . . .</translation>
    </message>
    <message>
        <source> — применено: %1, выделено: %2</source>
        <translation> — applied: %1, selected: %2</translation>
    </message>
    <message>
        <source>&amp;с.с.: hex</source>
        <translation>&amp;base: hex</translation>
    </message>
    <message>
        <source>&amp;с.с.: dec</source>
        <translation>&amp;base: dec</translation>
    </message>
    <message>
        <source>&amp;Сменить систему счисления</source>
        <translation>&amp;Switch number base</translation>
    </message>
    <message>
        <source>Определите программу для запуска файла</source>
        <translation>Choose the program to run the file with</translation>
    </message>
    <message>
        <source>Все файлы|*.*|Исполняемые файлы (*.exe)|*.exe</source>
        <translation>All files|*.*|Executable files (*.exe)|*.exe</translation>
    </message>
    <message>
        <source>Определите файл для сохранения патча</source>
        <translation>Choose the file to save the patch to</translation>
    </message>
    <message>
        <source>Патч нельзя записать на место сравниваемого файла. Выберите другое имя.</source>
        <translation>A patch cannot be written over a file being compared. Choose another name.</translation>
    </message>
    <message>
        <source>Под этим именем уже есть папка или особый файл, а не обычный файл. Выберите другое имя.</source>
        <translation>This name already belongs to a folder or a special file, not a regular file. Choose another name.</translation>
    </message>
    <message>
        <source>Ошибка при запуске внешней программы</source>
        <translation>Error starting the external program</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>это папка, а не программа</source>
        <translation>this is a folder, not a program</translation>
    </message>
    <message>
        <source>нет права на запуск (файл не помечен как исполняемый или недоступен)</source>
        <translation>no permission to run it (the file is not marked executable or cannot be reached)</translation>
    </message>
    <message>
        <source>файл не является программой, которую может запустить система</source>
        <translation>the file is not a program the system can run</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>системная ошибка </source>
        <translation>system error </translation>
    </message>
    <message>
        <source>Поиск участков</source>
        <translation>Search for ranges</translation>
    </message>
    <message>
        <source>Эффект есть</source>
        <translation>Effect present</translation>
    </message>
    <message>
        <source>Эффекта нет</source>
        <translation>No effect</translation>
    </message>
    <message>
        <source>Не понять</source>
        <translation>Can&apos;t tell</translation>
    </message>
    <message>
        <source>Отменить ответ</source>
        <translation>Undo answer</translation>
    </message>
    <message>
        <source>Закончить</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Сохранить патч . . .</source>
        <translation>Save patch . . .</translation>
    </message>
    <message>
        <source>Искать ещё</source>
        <translation>Search again</translation>
    </message>
    <message>
        <source>Патч без найденных . . .</source>
        <translation>Patch without found . . .</translation>
    </message>
    <message>
        <source>Шаг %1.  Осталось кандидатов: %2 из %3.  Ещё шагов (примерно): %4</source>
        <translation>Step %1.  Candidates left: %2 of %3.  Steps to go (about): %4</translation>
    </message>
    <message>
        <source>Очередной нужный участок — среди %1 из них.</source>
        <translation>The next needed range is among %1 of them.</translation>
    </message>
    <message>
        <source>Сделано шагов: %1.  Осталось кандидатов: %2 из %3.</source>
        <translation>Steps made: %1.  Candidates left: %2 of %3.</translation>
    </message>
    <message>
        <source>Участков вне поиска: %1, из них перемещено налево: %2. Они остаются как есть на каждом шаге и после поиска.</source>
        <translation>Ranges outside the search: %1, of them moved to the left: %2. They stay as they are at every step and after the search.</translation>
    </message>
    <message>
        <source>Проверка 1 из 2: ни один из участков поиска не перемещён налево. Эффекта быть не должно.</source>
        <translation>Check 1 of 2: none of the search&apos;s ranges is moved to the left. There should be no effect.</translation>
    </message>
    <message>
        <source>Проверка 2 из 2: налево перемещены все участки поиска (%1). Эффект должен быть.</source>
        <translation>Check 2 of 2: all the search&apos;s ranges (%1) are moved to the left. There should be an effect.</translation>
    </message>
    <message>
        <source>Налево перемещено участков: %1 из %2 (остальные на месте).</source>
        <translation>Ranges moved to the left: %1 of %2 (the others stay in place).</translation>
    </message>
    <message>
        <source>Файл 1 запущен через внешнюю программу.</source>
        <translation>File 1 was started with the external program.</translation>
    </message>
    <message>
        <source>Внешняя программа не определена: запустите файл 1 сами.</source>
        <translation>No external program is chosen: start file 1 yourself.</translation>
    </message>
    <message>
        <source>Есть ли эффект?</source>
        <translation>Is there an effect?</translation>
    </message>
    <message>
        <source>«Закончить» прервёт поиск и вернёт файл 1 в то состояние, в котором он был до поиска.</source>
        <translation>“Finish” stops the search and returns file 1 to the state it was in before the search.</translation>
    </message>
    <message>
        <source>Участки не удалось записать в файл 1, поэтому ответить на этот шаг нельзя. «Отменить ответ» вернёт предыдущий шаг, «Закончить» — состояние файла 1 до поиска.</source>
        <translation>The ranges could not be written to file 1, so this step cannot be answered. “Undo answer” returns to the previous step, “Finish” to file 1&apos;s state before the search.</translation>
    </message>
    <message>
        <source>%1. Налево %2 из %3%4 — %5</source>
        <translation>%1. Left %2 of %3%4 — %5</translation>
    </message>
    <message>
        <source> (№ %1)</source>
        <translation> (No. %1)</translation>
    </message>
    <message>
        <source>эффект есть</source>
        <translation>effect present</translation>
    </message>
    <message>
        <source>эффекта нет</source>
        <translation>no effect</translation>
    </message>
    <message>
        <source>не понять</source>
        <translation>can&apos;t tell</translation>
    </message>
    <message>
        <source>Найдено: № %1. Поиск следующего набора:</source>
        <translation>Found: No. %1. Searching for the next set:</translation>
    </message>
    <message>
        <source>Сделано шагов: %1, а поиск не закончен. Так бывает, когда ответы противоречат друг другу: эффект появляется не всегда или зависит не только от участков.

Продолжить поиск? «Отмена» закончит его и вернёт файл 1 в то состояние, в котором он был до поиска.</source>
        <translation>Steps made: %1, and the search is not over. This happens when the answers contradict each other: the effect does not always appear, or depends on more than the ranges.

Go on searching? “Cancel” ends it and returns file 1 to the state it was in before the search.</translation>
    </message>
    <message>
        <source>Поиск закончен. Найдено участков: %1 (№ %2).

Они перемещены налево и выделены, участки вне поиска остались как были. «Сохранить патч» запишет патч всех перемещённых налево участков, «Патч без найденных» — патч всех участков, кроме найденных (файл 1 при этом не меняется); «Искать ещё» найдёт другой набор среди остальных участков поиска, оставив найденные на месте.</source>
        <translation>The search is over. Ranges found: %1 (No. %2).

They are moved to the left and selected; the ranges outside the search stay as they were. “Save patch” writes a patch of all ranges moved to the left, “Patch without found” a patch of all ranges but the found ones (file 1 is not changed by that); “Search again” finds another set among the search&apos;s other ranges, leaving the found ones in place.</translation>
    </message>
    <message>
        <source>Эффект есть и тогда, когда ни один из участков поиска не перемещён налево: его вызывают не они. Искать нечего.</source>
        <translation>The effect is there even when none of the search&apos;s ranges is moved to the left: they do not cause it. Nothing to search for.</translation>
    </message>
    <message>
        <source>Эффекта нет даже тогда, когда налево перемещены все участки поиска: его не вызвать ни одним их набором. Искать нечего.</source>
        <translation>There is no effect even with all the search&apos;s ranges moved to the left: no set of them brings it about. Nothing to search for.</translation>
    </message>
    <message>
        <source>Ответы «Не понять» не оставили шагов, которые могли бы решить поиск. Найти участки не удалось.</source>
        <translation>The “Can&apos;t tell” answers left no steps that could decide the search. The ranges could not be found.</translation>
    </message>
    <message>
        <source>Файл 1 возвращён в то состояние, в котором он был до поиска.</source>
        <translation>File 1 is back in the state it was in before the search.</translation>
    </message>
    <message>
        <source>«Закончить» закроет окно; «Отменить ответ» вернёт последний шаг.</source>
        <translation>“Finish” closes the window; “Undo answer” returns to the last step.</translation>
    </message>
    <message>
        <source>Окно выбора файлов для сравнения</source>
        <translation>Choose the files to compare</translation>
    </message>
    <message>
        <source>Введите имя первого файла. Именно его будет представлять диаграмма и на него будут накладываться изменения</source>
        <translation>Enter the name of the first file. The diagram shows this file, and the changes are made to it</translation>
    </message>
    <message>
        <source>Введите имя файла, с которым будет сравниваться первый файл</source>
        <translation>Enter the name of the file the first file is compared with</translation>
    </message>
    <message>
        <source>Количествово байт, считающихся совпадающими случайно (другими словами, cчитать совпадающие байты несовпадающими, если те расположены между несовпадающими в количестве не более далее указанного)</source>
        <translation>Number of bytes that count as matching by chance (in other words, treat matching bytes as mismatching when they lie between mismatching ones and number no more than given below)</translation>
    </message>
    <message>
        <source>В данный момент память программы занята сравниваемыми файлами. Если вы хотите сравнить другую пару файлов, Вам вначале необходимо выгрузить текущие. (При закрытии программы выгрузка осуществляется автоматически.)</source>
        <translation>The program&apos;s memory is now taken by the files being compared. To compare another pair of files, unload the current ones first. (They are unloaded automatically when the program closes.)</translation>
    </message>
    <message>
        <source>Выбор . . .</source>
        <translation>Browse . . .</translation>
    </message>
    <message>
        <source>Загрузить и сравнить</source>
        <translation>Load and compare</translation>
    </message>
    <message>
        <source>Выгрузить файлы</source>
        <translation>Unload files</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выберите файл для сравнения</source>
        <translation>Choose a file to compare</translation>
    </message>
    <message>
        <source>                                === КРАТКАЯ СПРАВКА ===&#xd;
&#xd;
    Эта программа позволяет сравнить две версии файла, а также &#xd;
перестаставлять между ними несовпадающие участки. Для начала &#xd;
работы через меню &quot;Управление&quot; -&gt; &quot;Загрузить и сравнить файлы&quot; &#xd;
укажите сравниваемые файлы. Результат будет представлен в виде &#xd;
двух диаграмм. Большим зелёным столбцом обозначен файл, &#xd;
выбранный Вами первым. Он считается главным и все манипуляции &#xd;
происходят именно с ним. Красными прямоугольничками &#xd;
обозначены участки второго файла, которые не совпадают с &#xd;
соответствующими участками первого.&#xd;
&#xd;
    Правая (абсолютная) диаграмма позволяет визуально &#xd;
определить величину участков несовпадения и их места &#xd;
расположения в файле.&#xd;
    На левую (схематичную) диаграмму будут выведены несколько &#xd;
наиболее важных точных цифр по каждому участку, а именно &#xd;
индексы первого и последнего байтов участка (без фона) и длина &#xd;
участка (на розовом фоне). Цифры на зеленоватом фоне означают &#xd;
количество байт между двумя соседними участками. Все участки на &#xd;
обоих диаграммах пронумерованы.&#xd;
    В левой части программы выводится общая информация по &#xd;
загруженным файлам в целом и по рассматриваемому в данный &#xd;
момент участку. Вся эта информация доступна только для чтения.&#xd;
&#xd;
    Для того чтобы просмотреть информацию по какому-либо &#xd;
участку, необходимо щёлкнуть любой кнопкой мыши на любой &#xd;
диаграмме на высоте этого участка. При этом слева от этого &#xd;
участка появится тёмно-синяя полоска. Повторный щелчок по &#xd;
данному участку приведёт к изменению главного файла: либо на &#xd;
соответствующее место первого файла будет наложет участок из &#xd;
второго файла, либо наоборот - данный интервал будет &#xd;
восстановлен до первоначального состояния. Данные процессы &#xd;
будут отображены на диаграммах в виде перемещения красных &#xd;
прямоугольников (символизирующих участки кода второго файла).&#xd;
&#xd;
    Mirvanta позволяет одним щелчком мыши запустить &#xd;
первый из сравниваемых файлов через внешнюю программу для &#xd;
отслеживания результатов замены участков. Для этого внешняя &#xd;
программа должна быть предварительно выбрана через пункт меню &#xd;
&quot;Управление&quot; -&gt; &quot;Определить внешнюю программу&quot;.&#xd;
    Остальные пункты меню позволяют осуществлять массовые &#xd;
перемещения участков и автоматически сохранять основные цифры &#xd;
в виде текстового файла.&#xd;
&#xd;
---------------------------------------------------------------------------------------------------------------------&#xd;
&#xd;
    Если у Вас есть идеи по поводу дальнейшего развития &#xd;
программы, или же был обнаружен глюк, большая просьба &#xd;
сообщить об этом. Я надеюсь, что программа будет Вам полезна, а &#xd;
также на то, что она не будет использоваться в противоправных &#xd;
действиях.&#xd;
&#xd;
&#xd;
Программа: Mirvanta&#xd;
Версия: 1,1&#xd;
Год создания: 2008</source>
        <translation>                                === BRIEF HELP ===&#xd;
&#xd;
    This program compares two versions of a file and lets you &#xd;
move the mismatching ranges between them. To start, name the &#xd;
files to compare through the menu &quot;Control&quot; -&gt; &quot;Load and &#xd;
compare files&quot;. The result is shown as two diagrams. The big &#xd;
green column stands for the file you chose first. It is the &#xd;
main file, and everything is done to it. The small red &#xd;
rectangles stand for the ranges of the second file that do &#xd;
not match the corresponding ranges of the first.&#xd;
&#xd;
    The right (absolute) diagram shows at a glance the size of &#xd;
the mismatch ranges and where they lie in the file.&#xd;
    The left (schematic) diagram shows a few of the most &#xd;
important exact figures of each range: the indices of the &#xd;
range&apos;s first and last bytes (no background) and the range&apos;s &#xd;
length (pink background). Figures on a greenish background &#xd;
give the number of bytes between two neighbouring ranges. All &#xd;
ranges on both diagrams are numbered.&#xd;
    The left part of the program shows information on the &#xd;
loaded files as a whole and on the range being looked at. All &#xd;
this information is read-only.&#xd;
&#xd;
    To see the information on a range, click with any mouse &#xd;
button on either diagram at the height of that range. A dark &#xd;
blue stripe then appears to the left of the range. Another &#xd;
click on the range changes the main file: either the range of &#xd;
the second file is laid over the corresponding place of the &#xd;
first file, or the other way round, the range is restored to &#xd;
its original state. The diagrams show this as the red &#xd;
rectangles (which stand for the second file&apos;s ranges) moving.&#xd;
&#xd;
    Mirvanta can run the first of the compared files with an &#xd;
external program in one click, to watch the results of &#xd;
swapping ranges. The external program must first be chosen &#xd;
through the menu item &quot;Control&quot; -&gt; &quot;Choose the external &#xd;
program&quot;.&#xd;
    The other menu items move ranges in bulk and save the main &#xd;
figures as a text file.&#xd;
&#xd;
---------------------------------------------------------------------------------------------------------------------&#xd;
&#xd;
    If you have ideas for the program&apos;s further development, or &#xd;
have found a bug, please report it. I hope the program will be &#xd;
useful to you, and that it will not be used for unlawful &#xd;
purposes.&#xd;
&#xd;
&#xd;
Program: Mirvanta&#xd;
Version: 1.1&#xd;
Year of creation: 2008</translation>
    </message>
    <message>
        <source>Я не могу проконтролировать использование Mirvanta, но позвольте &#xd;
выразить надежду, что она не будет использована для причинения &#xd;
материального или какого-либо иного явного ущерба официальным &#xd;
производителям программных продуктов. Желаю успехов в Вашем &#xd;
творчестве.</source>
        <translation>I cannot control how Mirvanta is used, but let me express &#xd;
the hope that it will not be used to cause material or any &#xd;
other clear harm to the official makers of software. I wish &#xd;
you success in your work.</translation>
    </message>
    <message>
        <source>Запись участков в файл . . .</source>
        <translation>Writing ranges to the file . . .</translation>
    </message>
    <message>
        <source>Чтение и сравнение файлов . . .</source>
        <translation>Reading and comparing files . . .</translation>
    </message>
    <message>
        <source>Использование:
  mirvanta [-L N] [--raw] [--emulator ПРОГРАММА] [--lang ru|en] [ФАЙЛ1 ФАЙЛ2]
      окно программы; с ФАЙЛ1 ФАЙЛ2 пара открывается при запуске так же, как из окна
      выбора файлов
  mirvanta --report ВЫХОД [--encoding utf-8|cp1251] [-L N] ФАЙЛ1 ФАЙЛ2
      записать текстовый отчёт об участках несовпадения в ВЫХОД (&quot;-&quot; — стандартный
      вывод)
  mirvanta --patch ВЫХОД [--format ips|bps|ups|xdelta|ppf]
                  [--ranges СПИСОК | --exclude СПИСОК] [-L N] ФАЙЛ1 ФАЙЛ2
      записать патч, превращающий ФАЙЛ1 в ФАЙЛ2 (длина тоже); формат — по расширению
      ВЫХОДА (.ips, .bps, .ups, .xdelta или .vcdiff, .ppf) или по --format (для &quot;-&quot;
      обязателен); с --ranges — патч только этих участков, с --exclude — всех,
      кроме этих (длина — как у патча из окна)
  mirvanta --bisect [-L N] [--timeout СЕКУНДЫ] [--max-runs N] [--ranges СПИСОК]
                   [--keep СПИСОК] ФАЙЛ1 ФАЙЛ2 -- ПРОГРАММА [АРГУМЕНТ...]
      найти наименьший набор участков, вызывающий эффект; ПРОГРАММА получает полный
      путь к ФАЙЛУ1 последним аргументом и отвечает кодом выхода: 0 — эффекта нет,
      125 — не определить, другой код меньше 128 — эффект есть, 128 и больше —
      прервать поиск; найденные участки выводятся по одному в строке: номер,
      начало и длина (шестнадцатеричные) через табуляцию; вывод ПРОГРАММЫ идёт в
      стандартный поток ошибок, её стандартный ввод пуст; ФАЙЛ1 изменяется только
      на время поиска и по его окончании (также по Ctrl+C и SIGTERM) такой же,
      как был
  mirvanta --help | --version

Параметры:
  -L, --tolerance N     количество байт, считающихся совпадающими случайно
                        (0..999998, по умолчанию 32)
  --emulator ПРОГРАММА  внешняя программа для запуска файла 1
  --format ips|bps|ups|xdelta|ppf
                        формат патча (xdelta — VCDIFF, как у xdelta3; ppf — PPF 3.0)
  --raw                 сравнивать патч, указанный как ФАЙЛ2, как обычный файл
  --allow-large-result  строить результат патча, указанного как ФАЙЛ2, даже когда он
                        длиннее, чем честно даёт патч такой длины (файл 1, тысяча
                        байт на байт патча и 16 МиБ); без него окно спрашивает,
                        а команды без окна отказываются
  --ignore-checksum     применять патч BPS, UPS, xdelta или PPF, сделанный для
                        другого файла (в окне без этого параметра задаётся вопрос)
  --skip-header         применять патч после первых 512 байт ФАЙЛА1 (заголовка
                        копировщика); для IPS, у которого нет контрольных сумм
  --encoding utf-8|cp1251
                        кодировка отчёта (по умолчанию Windows-1251, как у отчёта
                        из окна; UTF-8, когда стандартный вывод — терминал)
  --timeout СЕКУНДЫ     наибольшее время одного запуска ПРОГРАММЫ при поиске
                        (по умолчанию без ограничения; дольше — поиск прерван)
  --max-runs N          наибольшее число запусков ПРОГРАММЫ при поиске, проверки
                        тоже (по умолчанию 1000; больше — поиск прерван)
  --ranges СПИСОК       искать только среди этих участков (по умолчанию среди всех,
                        кроме --keep); СПИСОК — номера участков, как в отчёте, и
                        промежутки через запятую: 3-40,57; с --patch — записать
                        в патч только эти участки
  --keep СПИСОК         эти участки применены на каждом шаге поиска; остальные
                        участки вне поиска не применяются
  --exclude СПИСОК      с --patch: записать в патч все участки, кроме этих
  --lang ru|en          язык интерфейса (по умолчанию — выбранный в меню окна, иначе
                        LANGUAGE, LC_ALL, LC_MESSAGES или LANG: английский для en*)
  -h, --help            эта справка
  --version             версия программы

Команды --report, --patch и --bisect работают без окна и не изменяют ФАЙЛ1 и ФАЙЛ2
(файл короче другого считается дополненным нулевыми байтами только в памяти;
--bisect изменяет ФАЙЛ1 лишь на время поиска).
Код выхода, как у cmp: 0 — файлы одинаковы (ничего не записано), 1 — файлы
различаются и результат записан, 2 — ошибка (сообщение в стандартном потоке ошибок);
для --bisect 2 — также неудачная проверка, прерванный поиск (в том числе после
--max-runs запусков) или сигнал завершения.

ФАЙЛОМ2 может быть патч IPS, BPS, UPS или xdelta (имя оканчивается на .ips, .bps,
.ups, .xdelta, .vcdiff или .delta, содержимое начинается с PATCH, BPS1, UPS1 или
байтов D6 C3 C4 00): тогда ФАЙЛ2 — это ФАЙЛ1 с применённым патчем (сам патч и
ФАЙЛ1 при этом не изменяются). Патч BPS, UPS или xdelta, сделанный для другого
файла, отклоняется (сообщение называет длины и контрольные суммы), если
не указан --ignore-checksum; патч UPS, сделанный из другой версии ФАЙЛА1 в ФАЙЛ1,
применяется в обратную сторону. Патч, объявляющий результат длиннее, чем честно
даёт патч такой длины, отклоняется без --allow-large-result. Когда длина ФАЙЛА1 на
512 больше кратной 1024, а патч BPS или UPS сделан для ФАЙЛА1 без первых 512 байт
(заголовка копировщика), патч применяется после заголовка, и патч, записанный из
такой пары, тоже сделан для файла без заголовка.
</source>
        <translation>Usage:
  mirvanta [-L N] [--raw] [--emulator PROGRAM] [--lang ru|en] [FILE1 FILE2]
      the program&apos;s window; with FILE1 FILE2 the pair is opened at start just as from
      the file selection window
  mirvanta --report OUT [--encoding utf-8|cp1251] [-L N] FILE1 FILE2
      write the text report on the mismatch ranges to OUT (&quot;-&quot; for standard
      output)
  mirvanta --patch OUT [--format ips|bps|ups|xdelta|ppf]
                  [--ranges LIST | --exclude LIST] [-L N] FILE1 FILE2
      write a patch that turns FILE1 into FILE2 (length included); the format comes
      from OUT&apos;s extension (.ips, .bps, .ups, .xdelta or .vcdiff, .ppf) or from
      --format (needed for &quot;-&quot;); with --ranges a patch of only these ranges, with
      --exclude of all but these (the length as with a patch from the window)
  mirvanta --bisect [-L N] [--timeout SECONDS] [--max-runs N] [--ranges LIST]
                   [--keep LIST] FILE1 FILE2 -- PROGRAM [ARGUMENT...]
      find a smallest set of ranges that brings an effect about; PROGRAM gets the
      full path of FILE1 as its last argument and answers by its exit status: 0 no
      effect, 125 cannot tell, any other status below 128 effect present, 128 and
      above abort the search; the ranges found are printed one a line: number,
      start and length (hex) separated by tabs; PROGRAM&apos;s output goes to standard
      error, its standard input is empty; FILE1 is changed only during the search
      and after it (also after Ctrl+C and SIGTERM) is just as it was
  mirvanta --help | --version

Options:
  -L, --tolerance N     number of bytes that count as matching by chance
                        (0..999998, 32 by default)
  --emulator PROGRAM    external program to run file 1 with
  --format ips|bps|ups|xdelta|ppf
                        patch format (xdelta is VCDIFF, as xdelta3 writes it; ppf
                        is PPF 3.0)
  --raw                 compare a patch named as FILE2 as an ordinary file
  --allow-large-result  build the result of a patch named as FILE2 even when it is
                        longer than a patch of its length honestly gives (file 1,
                        a thousand bytes per patch byte and 16 MiB); without it the
                        window asks and the commands without a window refuse
  --ignore-checksum     apply a BPS, UPS, xdelta or PPF patch made for another
                        file (without this option the window asks)
  --skip-header         apply the patch after the first 512 bytes of FILE1 (a
                        copier header); for IPS, which has no checksums
  --encoding utf-8|cp1251
                        the report&apos;s encoding (Windows-1251 by default, as the
                        window&apos;s report; UTF-8 when standard output is a terminal)
  --timeout SECONDS     longest time of one run of PROGRAM in the search
                        (no limit by default; a longer run aborts the search)
  --max-runs N          most runs of PROGRAM in the search, the checks included
                        (1000 by default; more abort the search)
  --ranges LIST         search only among these ranges (by default among all but
                        --keep); LIST holds range numbers, as in the report, and
                        spans separated by commas: 3-40,57; with --patch, write
                        only these ranges to the patch
  --keep LIST           these ranges are applied at every step of the search; the
                        other ranges outside the search are not applied
  --exclude LIST        with --patch: write all ranges but these to the patch
  --lang ru|en          interface language (by default the remembered choice, else
                        LANGUAGE, LC_ALL, LC_MESSAGES or LANG: English for en*)
  -h, --help            this help
  --version             the program&apos;s version

The commands --report, --patch and --bisect work without a window and do not change
FILE1 and FILE2 (a file shorter than the other counts as extended with zero bytes in
memory only; --bisect changes FILE1 only during the search).
Exit status, as cmp&apos;s: 0 the files are identical (nothing is written), 1 the files
differ and the result is written, 2 trouble (a message on standard error); for
--bisect 2 also a failed check, an aborted search (also after --max-runs runs) or a
termination signal.

FILE2 may be an IPS, BPS, UPS or xdelta patch (its name ends in .ips, .bps, .ups,
.xdelta, .vcdiff or .delta, its contents start with PATCH, BPS1, UPS1 or the bytes
D6 C3 C4 00): FILE2 then is FILE1 with the patch applied (neither the patch nor
FILE1 is changed). A BPS, UPS or xdelta patch made for another file is refused (the
message names the lengths and CRC32s) unless --ignore-checksum is given; a UPS patch made from another version of FILE1 into FILE1 is applied
backwards. A patch declaring a result longer than a patch of its length honestly
gives is refused without --allow-large-result. When FILE1&apos;s length is 512 more than
a multiple of 1024 and a BPS or UPS patch was made for FILE1 without its first 512
bytes (a copier header), the patch is applied after the header, and a patch written
from such a pair is made for the file without the header too.
</translation>
    </message>
    <message>
        <source>&apos;: допустимы ips, bps, ups, xdelta и ppf</source>
        <translation>&apos;: ips, bps, ups, xdelta and ppf are allowed</translation>
    </message>
    <message>
        <source>Для вывода патча в стандартный вывод (&quot;-&quot;) укажите --format ips, bps, ups, xdelta или ppf</source>
        <translation>To write the patch to standard output (&quot;-&quot;) give --format ips, bps, ups, xdelta or ppf</translation>
    </message>
    <message>
        <source>&apos;: укажите расширение .ips, .bps, .ups, .xdelta, .vcdiff или .ppf или параметр --format</source>
        <translation>&apos;: give the extension .ips, .bps, .ups, .xdelta, .vcdiff or .ppf or the option --format</translation>
    </message>
    <message>
        <source>Это не патч xdelta (VCDIFF): в начале нет его метки D6 C3 C4 00</source>
        <translation>This is not an xdelta (VCDIFF) patch: it does not start with its mark D6 C3 C4 00</translation>
    </message>
    <message>
        <source>Патч xdelta слишком короткий: он обрывается до конца заголовка</source>
        <translation>The xdelta patch is too short: it breaks off before the end of its header</translation>
    </message>
    <message>
        <source>Патч xdelta другой версии формата VCDIFF (%s): программа читает только версию 0</source>
        <translation>The xdelta patch is of another version of the VCDIFF format (%s): the program reads version 0 only</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён: его заголовок или окна нарушают формат VCDIFF</source>
        <translation>The xdelta patch is damaged: its header or windows break the VCDIFF format</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён: окно %s нарушает формат VCDIFF (его команды выходят за границы окна)</source>
        <translation>The xdelta patch is damaged: window %s breaks the VCDIFF format (its instructions reach outside the window)</translation>
    </message>
    <message>
        <source>Патч xdelta со своей таблицей команд (VCD_CODETABLE) не поддерживается: сделайте его программой xdelta3</source>
        <translation>An xdelta patch with its own code table (VCD_CODETABLE) is not supported: make it with xdelta3</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён или слишком велик: окно %s длиной %s байт (hex), а окно не больше %s</source>
        <translation>The xdelta patch is damaged or too large: window %s is %s bytes long (hex), and a window is at most %s</translation>
    </message>
    <message>
        <source>Патч xdelta сжат неизвестным вторичным методом (номер %s, hex)</source>
        <translation>The xdelta patch is compressed with an unknown secondary method (number %s, hex)</translation>
    </message>
    <message>
        <source>Патч xdelta сжат вторичным методом FGK, который программа не читает: пересоздайте патч программой xdelta3 с параметром -S lzma, -S djw или -S none</source>
        <translation>The xdelta patch is compressed with the secondary method FGK, which the program does not read: make the patch again with xdelta3 and -S lzma, -S djw or -S none</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён: сжатый участок окна не распаковывается</source>
        <translation>The xdelta patch is damaged: a compressed section of a window does not unpack</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён: контрольная сумма Adler32 окна %s не совпадает</source>
        <translation>The xdelta patch is damaged: the Adler32 checksum of window %s does not match</translation>
    </message>
    <message>
        <source>Патч xdelta сделан для другого файла: контрольная сумма Adler32 окна %s, взятого из файла 1, не совпадает</source>
        <translation>The xdelta patch is made for another file: the Adler32 checksum of window %s, taken from file 1, does not match</translation>
    </message>
    <message>
        <source>Патч xdelta сделан для другого файла: окну %s нужны байты файла 1 до смещения %s, а его длина %s (hex)</source>
        <translation>The xdelta patch is made for another file: window %s needs the bytes of file 1 up to offset %s, and its length is %s (hex)</translation>
    </message>
    <message>
        <source>Патч xdelta сделан программой xdelta3 между распакованными копиями сжатых файлов: программа такой патч не применяет. Пересоздайте его программой xdelta3 с параметром -D</source>
        <translation>The xdelta patch was made by xdelta3 between unpacked copies of compressed files: the program does not apply such a patch. Make it again with xdelta3 and -D</translation>
    </message>
    <message>
        <source>Патч xdelta повреждён: участок окна сжат, а метод сжатия в заголовке не указан</source>
        <translation>The xdelta patch is damaged: a section of a window is compressed, and its header names no compression method</translation>
    </message>
    <message>
        <source>Патч xdelta сделан из файла &apos;</source>
        <translation>The xdelta patch is made from the file &apos;</translation>
    </message>
    <message>
        <source>&apos; в файл &apos;</source>
        <translation>&apos; into the file &apos;</translation>
    </message>
    <message>
        <source>Заголовок патча xdelta: &apos;</source>
        <translation>The xdelta patch&apos;s header: &apos;</translation>
    </message>
    <message>
        <source>Это не патч PPF: в начале нет заголовка PPF10, PPF20 или PPF30</source>
        <translation>This is not a PPF patch: it does not start with the header PPF10, PPF20 or PPF30</translation>
    </message>
    <message>
        <source>Патч PPF слишком короткий: в нём нет даже заголовка</source>
        <translation>The PPF patch is too short: it does not even hold a header</translation>
    </message>
    <message>
        <source>Патч PPF повреждён: его последняя запись обрывается</source>
        <translation>The PPF patch is damaged: its last record breaks off</translation>
    </message>
    <message>
        <source>Патч PPF повреждён: в его заголовке неизвестный тип образа или флаг</source>
        <translation>The PPF patch is damaged: its header has an unknown image type or flag</translation>
    </message>
    <message>
        <source>Патч PPF повреждён: у описания FILE_ID.DIZ в его конце нет начала</source>
        <translation>The PPF patch is damaged: the FILE_ID.DIZ description at its end has no start</translation>
    </message>
    <message>
        <source>Патч PPF сделан для другого файла: длина файла 1 %s, а патч ждёт %s (hex)</source>
        <translation>The PPF patch is made for another file: the length of file 1 is %s, and the patch expects %s (hex)</translation>
    </message>
    <message>
        <source>Патч PPF сделан для другого файла: 1024 байта файла 1 по смещению %s (hex) не совпадают с блоком проверки патча</source>
        <translation>The PPF patch is made for another file: 1024 bytes of file 1 at offset %s (hex) do not match the patch&apos;s check block</translation>
    </message>
    <message>
        <source>Формат PPF не может укоротить файл до длины %s (hex): его записи только заменяют и дописывают байты. Сохраните патч в формате BPS или xdelta</source>
        <translation>The PPF format cannot cut a file to the length %s (hex): its records only replace and add bytes. Save the patch as BPS or xdelta</translation>
    </message>
    <message>
        <source>Патч PPF применён в обратную сторону: файл 1 уже содержал его изменения, взяты данные отмены.</source>
        <translation>The PPF patch was applied backwards: file 1 already held its changes, its undo data was used.</translation>
    </message>
    <message>
        <source>Патч сделан для другого файла (длина или блок проверки не совпадают) и применён по выбору пользователя.</source>
        <translation>The patch is made for another file (the length or the check block does not match) and was applied at the user&apos;s choice.</translation>
    </message>
    <message>
        <source>Описание патча:</source>
        <translation>The patch&apos;s description:</translation>
    </message>
    <message>
        <source>Патчи IPS (*.ips)|*.ips|Патчи BPS (*.bps)|*.bps|Патчи UPS (*.ups)|*.ups|Патчи xdelta (*.xdelta, *.vcdiff)|*.xdelta; *.vcdiff|Патчи PPF (*.ppf)|*.ppf</source>
        <translation>IPS patches (*.ips)|*.ips|BPS patches (*.bps)|*.bps|UPS patches (*.ups)|*.ups|xdelta patches (*.xdelta, *.vcdiff)|*.xdelta; *.vcdiff|PPF patches (*.ppf)|*.ppf</translation>
    </message>
    <message>
        <source>Все файлы|*.*|NES (*.nes)|*.nes|GameBoy (*.gb, *.gbc)|*.gb; *.gbc|SNES (*.smc, *.sfc, *.fig)|*.smc; *.sfc; *.fig|Sega Genesis (*.smd, *.bin)|*.smd; *.bin|GBA (*.gba)|*.gba|Патчи (*.ips, *.bps, *.ups, *.xdelta, *.vcdiff, *.ppf)|*.ips; *.bps; *.ups; *.xdelta; *.vcdiff; *.ppf</source>
        <translation>All files|*.*|NES (*.nes)|*.nes|GameBoy (*.gb, *.gbc)|*.gb; *.gbc|SNES (*.smc, *.sfc, *.fig)|*.smc; *.sfc; *.fig|Sega Genesis (*.smd, *.bin)|*.smd; *.bin|GBA (*.gba)|*.gba|Patches (*.ips, *.bps, *.ups, *.xdelta, *.vcdiff, *.ppf)|*.ips; *.bps; *.ups; *.xdelta; *.vcdiff; *.ppf</translation>
    </message>
</context>
</TS>
