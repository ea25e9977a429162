; The per-user installer of 星河助手, built by scripts/package with makensis:
;   makensis -DVERSION=1.1.0820 -DVERSION_NUMBERS=1.1.820.0 -DPROGRAM=<xinghe.exe> -DICON=<app.ico>
;            -DOUTFILE=<setup.exe> installer/xinghe.nsi
; It needs no administrator rights: the program goes to the user's local programs folder, where
; the cache folder "User Data" beside it stays writable, and everything it records is the user's.
; Silent: setup.exe /S (a running program is closed without asking); uninstall.exe /S likewise.
; 64-bit like the program it installs (which no 32-bit Windows runs either).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "星河助手"
!define EXE_NAME "xinghe.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\XingheHelper"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The running program holds this named event; its main window has this class.
!define INSTANCE_EVENT "vidazi"
!define MAIN_WINDOW_CLASS "XingheMainWindow"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright (C) 2026 ${PRODUCT}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Files in use cannot be replaced or deleted, so a running program is closed first: asked in
; the dialogs (Cancel leaves everything as it was), closed at once when silent. It is closed
; the way its own close button closes it (the main window is destroyed and the process ends);
; it keeps no settings, so nothing is lost. When it has not ended within ten seconds the
; installer stops (exit code 2 when silent).
!macro CLOSE_RUNNING_PROGRAM prefix
Function ${prefix}closeRunningProgram
  Push $0
  Push $1
  System::Call 'kernel32::OpenEventW(i 0x00100000, i 0, w "${INSTANCE_EVENT}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    ${IfNot} ${Silent}
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION "${PRODUCT}正在运行。$\r$\n点“确定”关闭它并继续，点“取消”退出。" IDOK +2
      Quit
    ${EndIf}
    StrCpy $1 0
    ${Do}
      FindWindow $0 "${MAIN_WINDOW_CLASS}"
      ${If} $0 <> 0
        System::Call 'user32::PostMessageW(p r0, i 0x0010, p 0, p 0)'
      ${EndIf}
      Sleep 200
      System::Call 'kernel32::OpenEventW(i 0x00100000, i 0, w "${INSTANCE_EVENT}") p .r0'
      ${If} $0 P= 0
        ${Break}
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r0)'
      IntOp $1 $1 + 1
      ${If} $1 >= 50
        ${IfNot} ${Silent}
          MessageBox MB_OK|MB_ICONSTOP "无法关闭${PRODUCT}，请关闭它后再试。"
        ${EndIf}
        SetErrorLevel 2
        Quit
      ${EndIf}
    ${Loop}
    ; The process may still hold its file for a moment after the event has gone.
    Sleep 500
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_PROGRAM ""
!insertmacro CLOSE_RUNNING_PROGRAM "un."

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "${PRODUCT}"
  Call closeRunningProgram
  SetOutPath "$INSTDIR"
  ; Over an installed copy this replaces the program in place; "User Data" stays.
  File "/oname=${EXE_NAME}" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE_NAME}",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Call un.closeRunningProgram
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir /r "$INSTDIR\User Data"
  RMDir /r "$INSTDIR\Crash"
  ; Only when empty: whatever else the user put there stays.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
