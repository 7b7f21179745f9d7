; The Windows installer: per user, without administrator rights, into the user's programs folder.
; The program goes to bin\, a marker beside it tells the bar it is installed, so it keeps its
; files in %APPDATA%\Kavo (the uninstaller leaves them there). Built by scripts/windows-package.sh:
;   makensis -DPORTABLE=<portable folder> -DOUTFILE=<installer> -DVERSION=<x.y> -DICON=<kavo.ico>
;     kavo.nsi
; A 64-bit installer for the 64-bit program (and for systems without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; A file that cannot be written stops the installation (in a silent one too): a half-replaced
; program is worse than the old one.
AllowSkipFiles off

; Signed where a signing command is given (scripts/windows-sign.sh): the uninstaller as it is
; written, before it goes in.
!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"'
!endif

!include "FileFunc.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Kavo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kavo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\kavo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kavo"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running bar holds its program's files: it is asked to close (writing its settings, letting go
; of its keys), and its key guardian ends a moment after it.
!macro CloseRunningBarFunction prefix
Function ${prefix}CloseRunningBar
  IfFileExists "$INSTDIR\bin\kavo.exe" 0 done
  DetailPrint "Closing the running Kavo"
  ExecWait '"$INSTDIR\bin\kavo.exe" --quit'
  StrCpy $1 0
  wait:
    ClearErrors
    FileOpen $2 "$INSTDIR\bin\kavo.exe" a
    IfErrors 0 writable
    IntOp $1 $1 + 1
    IntCmp $1 50 done
    Sleep 100
    Goto wait
  writable:
    FileClose $2
  done:
FunctionEnd
!macroend
!insertmacro CloseRunningBarFunction ""
!insertmacro CloseRunningBarFunction "un."

Section "Kavo" SectionProgram
  SectionIn RO
  SetShellVarContext current
  Call CloseRunningBar
  SetOutPath "$INSTDIR\bin"
  File /r "${PORTABLE}/*.*"
  CreateDirectory "$INSTDIR\share\kavo"
  FileOpen $0 "$INSTDIR\share\kavo\installed" w
  FileWrite $0 "This copy of Kavo is installed: Kavo.ini and KavoKey.txt live in %APPDATA%\Kavo.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kavo.lnk" "$INSTDIR\bin\kavo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kavo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\kavo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Kavo developers"
  ; Apps and Features shows the size it is told, in KB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start with Windows" SectionAutostart
  WriteRegStr HKCU "${RUN_KEY}" "Kavo" '"$INSTDIR\bin\kavo.exe"'
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseRunningBar
  DeleteRegValue HKCU "${RUN_KEY}" "Kavo"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\Kavo.lnk"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
