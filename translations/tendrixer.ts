<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>TCommandLine</name>
    <message>
        <source>Shows this help and exits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the program&apos;s version and exits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Names the songs by PATTERN in this run only, as the window&apos;s &quot;Name pattern&quot; box does: {author}, {song}, {mapper}, {levels} and {key} stand for the song&apos;s values, e.g. &quot;{key} ({song} - {mapper})&quot;. Nothing is kept for later runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints, without opening a window and without changing anything, a line for each song archive among the paths: the path, a tab, its proposed name, a tab, and what is wrong with that name. Exits with 0 when nothing is wrong, 1 when something is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --print: one JSON object per line instead, with the members path, name, songName, songAuthor, levelAuthor, levels, key, warnings and problems (each with a code and its text). Bytes of a path that are no UTF-8 are written as \udc80 to \udcff, which Python&apos;s os.fsencode turns back into the path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --print --json: each line also has the member hash, the map&apos;s hash as 40 hex digits, or null where it cannot be computed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checks, without opening a window and without changing anything, what keeps each song among the paths out of the game: an info.dat that is not JSON, a missing or unplayable audio file, missing difficulty files, mods it needs. Prints a line for each song with a problem: the path, a tab and its problems; nothing for a healthy one. Exits with 0 when no song has a problem, 1 when some has.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renames, without opening a window, every song archive among the paths whose proposed name has no warning, exactly as &quot;Rename Checked Files&quot; does, never over another file; one whose name has a warning is left as it is. Prints a line for each: the old path, &quot;→&quot; and the new name, or why it keeps its name. Exits with 0 when every archive has its name, 1 when some were left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes, without opening a window, a Beat Saber playlist FILE (.bplist) of the song archives and song folders among the paths, in their order: each map once, found by its map hash, with its difficulties, and the first cover that is a PNG of at most 512 pixels a side. The author is the user&apos;s name, the description the day and the number of songs. Prints a line for each song left out and why. Exits with 0 when every song is in it, 1 when some were left out or the file could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints, without opening a window, where an installed Beat Saber keeps its custom songs: each song folder once, one a line, from Steam&apos;s libraries (the Flatpak Steam&apos;s too) and the version managers&apos; instances under ~/BSManager. A Steam game&apos;s CustomLevels folder is made when it has none yet. Exits with 0, or 1 when none is found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installs, without opening a window, every song archive and song folder among the paths into the song FOLDER (the game&apos;s CustomLevels, which must exist), each as a folder named by the pattern, never over anything: a map already there is not installed again, and an archive whose members could land outside its folder is refused. Prints a line for each: the path, &quot;→&quot; and its folder, or why it is not installed. Exits with 0 when every song is in FOLDER, 1 when some are not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves, without opening a window, the duplicate downloads among the paths to the desktop&apos;s trash, as &quot;Move Duplicates to Trash&quot; does: song archives (or song folders) of one folder that propose the same name and hold the same map, by its map hash. Of each map one stays: the one that already has the proposed name, else the first. Prints a line for each duplicate: its path, &quot;→ trash&quot; and the one of the same map that stays, or why it stays too. Exits with 0 when every duplicate went (or there were none), 1 when some stayed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --playlist: the playlist&apos;s title; without it, FILE&apos;s name without &quot;.bplist&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --playlist: replaces FILE when it exists. The new file is written beside it first, so FILE is whole, old or new, whatever happens.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gives Beat Saber song archives readable names taken from their info.dat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song archives, song folders, or folders holding them: what the window opens with, or what --print, --check, --rename, --playlist, --install or --trash-duplicates reads.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name pattern &quot;%1&quot; cannot work: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--print and --rename cannot be given together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--check goes with none of --print, --rename, --playlist and --games.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--playlist goes with neither --print nor --rename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--games goes with none of --print, --rename and --playlist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--install goes with none of --print, --check, --rename, --playlist and --games.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--trash-duplicates goes with none of --print, --check, --rename, --playlist, --games and --install.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 goes with --playlist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--json goes with --print.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--hash goes with --print --json.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The paths could not be told from the options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--games takes no PATH: it looks where the game keeps its songs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--playlist needs a FILE to write.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--install needs a FOLDER that exists: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs at least one PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: Tendrixer [--help] [--version] [--pattern PATTERN] [--print [--json [--hash]] | --check | --rename | --playlist FILE [--title TEXT] [--force] | --games | --install FOLDER | --trash-duplicates] [PATH...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;Tendrixer --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPrintGames</name>
    <message>
        <source>No song folder of an installed Beat Saber was found: neither in Steam&apos;s libraries nor among a version manager&apos;s instances.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRenameFiles</name>
    <message>
        <source>: left as it is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: not renamed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: already has its name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TTendrixApplication</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TTendrixForm</name>
    <message>
        <source>TendrixForm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song archives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each dropped song archive with its proposed new name. Tick a row to rename its archive; select a row to correct its values in the boxes below. The arrow keys select a row; Space ticks it; F6 moves between the list and the boxes below; the Menu key opens the list&apos;s commands.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SongName:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SongAuthor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LevelAuthor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edSongName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edSongAuthor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edLevelAuthor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>edLevels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Checkbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip Song/Level Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag and Drop Files on this form to analyze files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name pattern:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new names: {author}, {song}, {mapper}, {levels} and {key} stand for the row&apos;s values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Checked Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip Song Author and Level Author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Duplicates to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Checked as Playlist…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Checked Songs…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other &amp;Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Checked Songs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install into &amp;which folder?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any other folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop song archives or folders here, or press Ctrl+O to choose them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Checked as Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlists (*.bplist)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install into Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song archives (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for song archives: %1 found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading %1 of %2 archives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move 1 duplicate download to the trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move %1 duplicate downloads to the trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This one stays:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These stay:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 file went to the trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files went to the trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Move to Trash (Ctrl+Z) brings them back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Install %n song(s) into %1?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Installing song %1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 unpacked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The install stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving song folder %1 of %2 to the trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it changed since it was installed, so it stays where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it can no longer be read through, so it stays where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The undo stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading %1 of %2 songs for the playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not written: no song could go into it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a playlist of 1 song</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a playlist of %2 songs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is back, but its record in the trash could not be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 file is back from the trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files are back from the trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Moves the %n song folder(s) of the last install to the trash</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Undo Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brings 1 file back from the trash to where it was before the last Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brings %1 files back from the trash to where they were before the last Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SongName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SongAuthor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LevelAuthor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TTexts</name>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have not checked any files you would like to rename.

Please check at least one file and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already installed as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: %1 holds something else</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: the member %1 would land outside the song&apos;s folder or is no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: it unpacks to more than 1 GiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: there is no room for it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not installed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its drive has no trash of yours, so it stays where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its drive cannot move a folder into the trash safely, so it stays where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not go to the trash (%1), so it stays where it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is no longer in the trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has changed in the trash since, so it stays there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>something else has its old name now, so it stays in the trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder it was in is gone, so it stays in the trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not come back (%1), so it stays in the trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 → trash (the same map as %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is no longer there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the new name is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder is not writable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the new name is not allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an earlier row has already renamed this file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file system here cannot rename without risk of replacing a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file system here cannot rename a folder safely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the new name is not allowed here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file was renamed or replaced since</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; it now also carries the new name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; an empty file of the new name is left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Files have been renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not renamed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Would you like to clear the selected files from the list?
(eg. remove the checked files from the lists)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 archive has its old name again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 archives have their old names again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 keeps its name instead of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Installed %n song(s) into %1.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Already there: %n song(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n song folder(s) of the last install to the trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: Undo Install can still move %n more song folder(s) to the trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Gives 1 archive back the name it had before the last rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gives %1 archives back the names they had before the last rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no permission to read it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it vanished or changed while it was being looked through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>song folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game cannot read this info.dat: it is not valid JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The song&apos;s audio file %1 is missing: the game will not load this map.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The song&apos;s audio file %1 is not Ogg or WAV audio: the game will not play it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The difficulty file %1 is missing: the game leaves that difficulty out, and the map&apos;s hash differs from the map site&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Needs the mods: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of the paths given could not be looked through; the song archives in them were not read:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some of what was dropped could not be looked through; the song archives in it were not read:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No song name or author in info.dat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same map as %1: a duplicate download.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a different map with the same name: change a value to tell them apart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A different map with the same name: change a value to tell them apart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another row of the same folder proposes the same name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file with this name already exists in the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is longer than %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary folder %1 is a symbolic link to %2, which is not an existing folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary folder %1 could not be created: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The extracted copy %1 could not be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the given paths stopped at &quot;%1&quot;.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the dropped files stopped at &quot;%1&quot;.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no field {%1}: use {author}, {song}, {mapper}, {levels} or {key}.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A &quot;{&quot; has no &quot;}&quot; to close the field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A &quot;}&quot; has no &quot;{&quot; to open a field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bracket &quot;%1&quot; has no partner.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File names cannot hold %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pattern needs a field, or every archive would get the same name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its map hash cannot be computed, and the game finds a playlist&apos;s songs by it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the same map as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no permission to write in that folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder is not there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no new file could be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file could not take its name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, 1 song</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 songs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWindowCheck</name>
    <message>
        <source>%1; without a window use --print PATH… or --rename PATH…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No display to open the window on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window cannot open: Qt has no platform plugin &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWritePlaylist</name>
    <message>
        <source>: exists; --force replaces it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: left out: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: not written: no song could go into it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: not written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: a playlist of 1 song</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: a playlist of %1 songs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
