; The Windows setup program of one architecture's set. Built by the `installer` target:
;   makensis /DORVA_ARCH=x86|x64 /DORVA_VERSION=V /DORVA_STAGE=DIR /DORVA_FILES=FILES.nsh
;            /DORVA_OUTFILE=SETUP.exe orva.nsi
; ORVA_STAGE holds the installed layout (bin\ with ModelDrv\, include\, lib\, share\); ORVA_FILES
; names every file of it, as the installer lays them out and the uninstaller removes them.
;
; A per-user installation: the server's registry value lives in the user's own hive, so the
; setup program and its uninstaller run as that user, without elevation.
;
; Silent use: Setup.exe /S [/PLUGINDIR=FOLDER] [/D=FOLDER]  (/D= last, unquoted, as NSIS wants).
; The uninstaller: Uninstall.exe /S.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
${UnStrRep}

!define ORVA_NAME "Orva"
!define ORVA_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orva-${ORVA_ARCH}"
!define ORVA_SERVER_KEY "Software\Zentor\Orva\Vavarira Duvara\SOAP Server"

Name "${ORVA_NAME} ${ORVA_VERSION} (${ORVA_ARCH})"
OutFile "${ORVA_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orva"
InstallDirRegKey HKCU "${ORVA_UNINSTALL_KEY}" "InstallLocation"

Var PluginDir

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!if ${ORVA_ARCH} == x86
  ; The charting program's plug-in folder, asked for only when its section is chosen.
  !define MUI_PAGE_CUSTOMFUNCTION_PRE SkipPluginPageUnlessChosen
  !define MUI_DIRECTORYPAGE_VARIABLE $PluginDir
  !define MUI_PAGE_HEADER_TEXT "Plug-in folder"
  !define MUI_PAGE_HEADER_SUBTEXT "Where the charting program looks for its plug-ins."
  !define MUI_DIRECTORYPAGE_TEXT_TOP "OrvaChart.dll will be copied into this folder, where the charting program loads its plug-ins."
  !define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-in folder"
  !insertmacro MUI_PAGE_DIRECTORY
!endif
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Orva (server, client library, solvers, tools)" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${ORVA_FILES}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "DisplayName" "${ORVA_NAME} ${ORVA_VERSION} (${ORVA_ARCH})"
  WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "DisplayVersion" "${ORVA_VERSION}"
  WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${ORVA_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${ORVA_UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!if ${ORVA_ARCH} == x86
Section /o "Copy OrvaChart.dll into the charting program's plug-in folder" SecPlugin
  ${If} $PluginDir != ""
    SetOutPath "$PluginDir"
    CopyFiles /SILENT "$INSTDIR\OrvaChart.dll" "$PluginDir\OrvaChart.dll"
    ; The uninstaller removes that copy too.
    WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "PluginCopy" "$PluginDir\OrvaChart.dll"
    ; The plug-in links OrvaLink.dll, which Windows looks for beside the charting program and on
    ; PATH, not beside the plug-in: the install folder goes on the user's PATH.
    ReadRegStr $0 HKCU "Environment" "Path"
    ${If} $0 == ""
      WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
    ${EndIf}
    WriteRegStr HKCU "${ORVA_UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=1000
  ${EndIf}
SectionEnd

Function SkipPluginPageUnlessChosen
  ${IfNot} ${SectionIsSelected} ${SecPlugin}
    Abort
  ${EndIf}
FunctionEnd
!endif

; Started once at the end, so that it registers where it is for the client library; it then
; keeps serving in the notification area.
Section "-Start the server"
  Exec '"$INSTDIR\OrvaHost.exe"'
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PLUGINDIR=" $1
  ${IfNot} ${Errors}
    StrCpy $PluginDir $1
    !if ${ORVA_ARCH} == x86
      !insertmacro SelectSection ${SecPlugin}
    !endif
  ${EndIf}
FunctionEnd

; Asks a running server to stop and waits until its program file can go (at most 10 s).
Function un.StopServer
  IfFileExists "$INSTDIR\orvactl.exe" 0 done
  nsExec::Exec '"$INSTDIR\orvactl.exe" stop'
  Pop $0
  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\OrvaHost.exe"
    ${IfNot} ${FileExists} "$INSTDIR\OrvaHost.exe"
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 > 50
      ${Break}
    ${EndIf}
    Sleep 200
  ${Loop}
done:
FunctionEnd

Section "Uninstall"
  Call un.StopServer
  !include "${ORVA_UNFILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegStr $0 HKCU "${ORVA_UNINSTALL_KEY}" "PluginCopy"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  ; The PATH entry that the plug-in's copy added, and only that.
  ReadRegStr $0 HKCU "${ORVA_UNINSTALL_KEY}" "PathEntry"
  ${If} $0 != ""
    ReadRegStr $1 HKCU "Environment" "Path"
    ${If} $1 == $0
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      ${UnStrRep} $2 "$1;" "$0;" ""
      StrCpy $3 $2 -1  ; without the ";" added for the search
      WriteRegExpandStr HKCU "Environment" "Path" "$3"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=1000
  ${EndIf}
  DeleteRegValue HKCU "${ORVA_SERVER_KEY}" "ServerPath"
  DeleteRegKey /ifempty HKCU "${ORVA_SERVER_KEY}"
  DeleteRegKey HKCU "${ORVA_UNINSTALL_KEY}"
SectionEnd
