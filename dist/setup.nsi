; The setup program of the IDE wizard: installs the bundle for the current
; user (no elevation), registers the wizard with the Delphi IDEs chosen
; through the bundled vxinstall, and registers its uninstaller.
;
; Built by MakeSetup.cmake, which lists the bundle's files in VX_FILES:
;   makensis -DVX_VERSION=1.2.3 -DVX_PRODUCT=... -DVX_COMPANY=... -DVX_BUNDLE=FOLDER
;            -DVX_FILES=files.nsh -DVX_SIZE_KB=N -DVX_OUTFILE=setup.exe setup.nsi
;
; Silent use: setup.exe /S [/IDE=7,9] [/D=FOLDER] (/D last, unquoted). Without
; /IDE it registers the wizard with every IDE present. Exit code 0 done,
; 1 cancelled, 2 failed; a failed or cancelled setup has changed nothing.

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!define VX_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VXIDEWizard"
!define VX_UNINSTALLER "uninstall.exe"

Name "${VX_PRODUCT}"
OutFile "${VX_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\VXIDEWizard"
InstallDirRegKey HKCU "${VX_KEY}" "InstallLocation"
BrandingText "${VX_PRODUCT} ${VX_VERSION}"

VIProductVersion "${VX_VERSION}.0"
VIFileVersion "${VX_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${VX_PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${VX_COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "Setup of the ${VX_PRODUCT}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VX_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VX_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${VX_COMPANY}"

Var IDEs      ; the host versions to register, "7,9"
Var Previous  ; those that the install being upgraded registered
Var Upgrade   ; 1 when an install is there already
Var Changes   ; the number of entries in the change log
Var Backup    ; where replaced files wait until the setup has succeeded

; ---- Pages ---------------------------------------------------------------------------

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs the ${VX_PRODUCT} ${VX_VERSION} for you and \
registers it with the Delphi IDEs you choose. It needs no administrator rights.$\r$\n$\r$\n\
Close every Delphi IDE that has the wizard loaded before you go on.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
Page custom IDEsPage IDEsPageLeave
!define MUI_PAGE_CUSTOMFUNCTION_PRE FolderPre
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- Lists of host versions ("7,9") ---------------------------------------------------

; $R0 list, $R1 version -> $R2 1 when the list holds it, else 0.
Function ListHas
  Push $R3
  StrCpy $R2 0
  ClearErrors
  ${WordFind} ",$R0," ",$R1," "E+1{" $R3
  ${IfNot} ${Errors}
    StrCpy $R2 1
  ${EndIf}
  ClearErrors
  Pop $R3
FunctionEnd

; Adds $R1 to $IDEs unless it is there.
Function AddIDE
  Push $R0
  Push $R2
  StrCpy $R0 $IDEs
  Call ListHas
  ${If} $R2 == 0
    ${If} $IDEs == ""
      StrCpy $IDEs $R1
    ${Else}
      StrCpy $IDEs "$IDEs,$R1"
    ${EndIf}
  ${EndIf}
  Pop $R2
  Pop $R0
FunctionEnd

; $R0 "7,9" -> $R1 " --ide 7 --ide 9": vxinstall's arguments.
!macro VX_IDE_ARGS UN
Function ${UN}IDEArgs
  Push $R2
  Push $R3
  StrCpy $R1 " --ide "
  StrCpy $R2 0
  ${Do}
    StrCpy $R3 $R0 1 $R2
    ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
    ${If} $R3 == ","
      StrCpy $R1 "$R1 --ide "
    ${Else}
      StrCpy $R1 "$R1$R3"
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  Pop $R3
  Pop $R2
FunctionEnd
!macroend
!insertmacro VX_IDE_ARGS ""
!insertmacro VX_IDE_ARGS "un."

; Adds each host version of /IDE=$R0 to $IDEs; the error flag, and none
; added, when one is not a host version that vxinstall lists.
Function AddIDEsOfSwitch
  Push $R1
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R5 $IDEs
  StrCpy $R1 ""
  StrCpy $R4 0
  ${Do}
    StrCpy $R3 $R0 1 $R4  ; the next character, "" at the end
    IntOp $R4 $R4 + 1
    ${If} $R3 == ","
    ${OrIf} $R3 == ""
      ReadINIStr $R6 "$PLUGINSDIR\ides.ini" "v$R1" "Name"
      ${If} $R6 == ""
        StrCpy $IDEs $R5
        SetErrors
        ${ExitDo}
      ${EndIf}
      Call AddIDE
      StrCpy $R1 ""
      ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
    ${Else}
      StrCpy $R1 "$R1$R3"
    ${EndIf}
  ${Loop}
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R1
FunctionEnd

; ---- Failing ---------------------------------------------------------------------------

; Tells why (a box; silently only the exit code), undoes what the setup
; changed and stops it.
!macro VX_FAIL TEXT
  DetailPrint "${TEXT}"
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  Call Rollback
  SetErrorLevel 2
  Abort
!macroend

; Before anything is changed: the same, and the setup ends.
!macro VX_REFUSE TEXT
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

; An IDE that has the wizard loaded holds its library open: the listener
; window of each one answers vxedit --ides (exit code 2: none listens).
!macro VX_REFUSE_WHILE_IDES_RUN UN
Function ${UN}RefuseWhileIDEsRun
  look:
  nsExec::ExecToStack '"$PLUGINSDIR\vxedit.exe" --ides'
  Pop $0
  Pop $1
  StrCmp $0 2 none
  ${If} $0 == "error"
    StrCpy $0 "Cannot run vxedit.exe to look for running Delphi IDEs."
  ${Else}
    StrCpy $0 "A Delphi IDE that has the wizard loaded is running. Close it first."
  ${EndIf}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0" /SD IDCANCEL IDRETRY look
  DetailPrint "$0 Nothing was changed."
  SetErrorLevel 2
  Abort
  none:
FunctionEnd
!macroend
!insertmacro VX_REFUSE_WHILE_IDES_RUN ""
!insertmacro VX_REFUSE_WHILE_IDES_RUN "un."

; ---- The change log: each change, undone in reverse order on failure -------------------

!macro VX_LOG ENTRY
  WriteINIStr "$PLUGINSDIR\changes.ini" "log" "$Changes" "${ENTRY}"
  IntOp $Changes $Changes + 1
!macroend

; The entries' letters differ in more than case: Select compares without it.
Function Rollback
  ${DoWhile} $Changes > 0
    IntOp $Changes $Changes - 1
    ReadINIStr $0 "$PLUGINSDIR\changes.ini" "log" "$Changes"
    StrCpy $1 $0 1
    StrCpy $2 $0 "" 2
    ${WordFind} "$2" "|" "+1{" $3
    ${WordFind} "$2" "|" "+1}" $4
    ${Select} $1
      ${Case} "C"  ; a file made: C|REL
        Delete "$INSTDIR\$2"
      ${Case} "B"  ; a file moved aside: B|REL
        Rename "$Backup\$2" "$INSTDIR\$2"
      ${Case} "D"  ; a folder made: D|PATH
        RMDir "$2"
      ${Case} "K"  ; the uninstall entry made
        DeleteRegKey HKCU "${VX_KEY}"
      ${Case} "N"  ; a value made: N|NAME
        DeleteRegValue HKCU "${VX_KEY}" "$2"
      ${Case} "S"  ; a string replaced: S|NAME|OLD
        WriteRegStr HKCU "${VX_KEY}" "$3" "$4"
      ${Case} "W"  ; a number replaced: W|NAME|OLD
        WriteRegDWORD HKCU "${VX_KEY}" "$3" "$4"
    ${EndSelect}
  ${Loop}
FunctionEnd

; A folder and the parents it needs, each one made logged.
Function MakeFolder
  Exch $0
  Push $1
  Push $2
  StrCpy $1 $0
  StrCpy $2 0
  ${DoUntil} ${FileExists} "$1\*.*"
    Push $1
    IntOp $2 $2 + 1
    ${GetParent} $1 $1
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
  ${Loop}
  ${DoWhile} $2 > 0
    Pop $1
    IntOp $2 $2 - 1
    ClearErrors
    CreateDirectory $1
    ${If} ${Errors}
      !insertmacro VX_FAIL "Cannot make the folder $1."
    ${EndIf}
    !insertmacro VX_LOG "D|$1"
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

!macro VX_MAKE_FOLDER DIR
  Push "${DIR}"
  Call MakeFolder
!macroend

; An earlier file moves aside into $Backup, to come back should the setup fail.
!macro VX_MOVE_ASIDE REL
  ${If} ${FileExists} "$INSTDIR\${REL}"
    ${If} $Backup == ""
      GetTempFileName $Backup "$INSTDIR"
      Delete $Backup
      !insertmacro VX_MAKE_FOLDER $Backup
    ${EndIf}
    ${GetParent} "$Backup\${REL}" $0
    !insertmacro VX_MAKE_FOLDER $0
    ClearErrors
    Rename "$INSTDIR\${REL}" "$Backup\${REL}"
    ${If} ${Errors}
      !insertmacro VX_FAIL "Cannot replace $INSTDIR\${REL}. Is it in use?"
    ${EndIf}
    !insertmacro VX_LOG "B|${REL}"
  ${EndIf}
!macroend

; ---- The bundle's files ------------------------------------------------------------------

; VX_FILES names each file of the bundle with one of four macros; each use of
; the list says what they do (VX_EACH_FILE).
!macro VX_FILE REL SRC
  !insertmacro ${VX_ON_FILE} "${REL}" "${SRC}"
!macroend
!macro VX_KEPT_FILE REL SRC
  !insertmacro ${VX_ON_KEPT_FILE} "${REL}" "${SRC}"
!macroend
!macro VX_FOLDER REL
  !insertmacro ${VX_ON_FOLDER} "${REL}"
!macroend
; The settings file that vxinstall gives a deliverable (VXWIDED7.ini).
!macro VX_SETTINGS REL
  !insertmacro ${VX_ON_SETTINGS} "${REL}"
!macroend

!macro VX_EACH_FILE ON_FILE ON_KEPT_FILE ON_FOLDER ON_SETTINGS
  !define /redef VX_ON_FILE ${ON_FILE}
  !define /redef VX_ON_KEPT_FILE ${ON_KEPT_FILE}
  !define /redef VX_ON_FOLDER ${ON_FOLDER}
  !define /redef VX_ON_SETTINGS ${ON_SETTINGS}
  !include "${VX_FILES}"
!macroend

!macro VX_NOTHING1 A
!macroend
!macro VX_NOTHING2 A B
!macroend

; A program file: replaces the earlier one.
!macro VX_INSTALL_FILE REL SRC
  !insertmacro VX_MOVE_ASIDE "${REL}"
  !insertmacro VX_LOG "C|${REL}"
  ClearErrors
  File "/oname=$INSTDIR\${REL}" "${SRC}"
  ${If} ${Errors}
    !insertmacro VX_FAIL "Cannot write $INSTDIR\${REL}."
  ${EndIf}
!macroend

; A settings or translation file: one that is there is kept.
!macro VX_INSTALL_KEPT_FILE REL SRC
  ${If} ${FileExists} "$INSTDIR\${REL}"
    DetailPrint "Kept $INSTDIR\${REL}"
  ${Else}
    !insertmacro VX_LOG "C|${REL}"
    ClearErrors
    File "/oname=$INSTDIR\${REL}" "${SRC}"
    ${If} ${Errors}
      !insertmacro VX_FAIL "Cannot write $INSTDIR\${REL}."
    ${EndIf}
  ${EndIf}
!macroend

!macro VX_INSTALL_FOLDER REL
  !insertmacro VX_MAKE_FOLDER "$INSTDIR\${REL}"
!macroend

; ---- The uninstall entry's values, each logged -------------------------------------------

!macro VX_SET_STRING NAME VALUE
  ClearErrors
  ReadRegStr $0 HKCU "${VX_KEY}" "${NAME}"
  ${If} ${Errors}
    !insertmacro VX_LOG "N|${NAME}"
  ${Else}
    !insertmacro VX_LOG "S|${NAME}|$0"
  ${EndIf}
  ClearErrors
  WriteRegStr HKCU "${VX_KEY}" "${NAME}" `${VALUE}`
  ${If} ${Errors}
    !insertmacro VX_FAIL "Cannot write HKCU\${VX_KEY}."
  ${EndIf}
!macroend

!macro VX_SET_NUMBER NAME VALUE
  ClearErrors
  ReadRegDWORD $0 HKCU "${VX_KEY}" "${NAME}"
  ${If} ${Errors}
    !insertmacro VX_LOG "N|${NAME}"
  ${Else}
    !insertmacro VX_LOG "W|${NAME}|$0"
  ${EndIf}
  ClearErrors
  WriteRegDWORD HKCU "${VX_KEY}" "${NAME}" "${VALUE}"
  ${If} ${Errors}
    !insertmacro VX_FAIL "Cannot write HKCU\${VX_KEY}."
  ${EndIf}
!macroend

; ---- Start: the IDEs, an earlier install, the switches ---------------------------------

; The IDEs as vxinstall lists them, into ides.ini: [all] Count and 1..Count,
; the host versions in order, and a section vN per host version N with its
; Name and Present (1 or 0). A line of the list reads
; "Delphi 7 (host version 7): IDE present; ...".
Function ReadIDEs
  ExpandEnvStrings $0 "%COMSPEC%"
  nsExec::Exec '"$0" /c ""$PLUGINSDIR\vxinstall.exe" list > "$PLUGINSDIR\ides.txt""'
  Pop $0
  ${If} $0 != 0
    !insertmacro VX_REFUSE "Cannot list the Delphi IDEs (vxinstall list: $0)."
  ${EndIf}
  StrCpy $5 0
  FileOpen $0 "$PLUGINSDIR\ides.txt" r
  ${Do}
    ClearErrors
    FileRead $0 $1
    ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
    ${WordFind} $1 " (host version " "E+1{" $2
    ${IfThen} ${Errors} ${|} ${Continue} ${|}
    ${WordFind} $1 " (host version " "+1}" $3
    ${WordFind} $3 "): " "E+1{" $4
    ${IfThen} ${Errors} ${|} ${Continue} ${|}
    ${WordFind} $3 "): " "+1}" $3
    StrCpy $3 $3 11
    ${If} $3 == "IDE present"
      StrCpy $3 1
    ${Else}
      StrCpy $3 0
    ${EndIf}
    IntOp $5 $5 + 1
    WriteINIStr "$PLUGINSDIR\ides.ini" "all" "$5" "$4"
    WriteINIStr "$PLUGINSDIR\ides.ini" "v$4" "Name" "$2"
    WriteINIStr "$PLUGINSDIR\ides.ini" "v$4" "Present" "$3"
  ${Loop}
  FileClose $0
  ${If} $5 == 0
    !insertmacro VX_REFUSE "Cannot list the Delphi IDEs (vxinstall list printed none)."
  ${EndIf}
  WriteINIStr "$PLUGINSDIR\ides.ini" "all" "Count" "$5"
FunctionEnd

Function .onInit
  SetShellVarContext current
  InitPluginsDir
  File "/oname=$PLUGINSDIR\vxinstall.exe" "${VX_BUNDLE}/vxinstall.exe"
  File "/oname=$PLUGINSDIR\vxedit.exe" "${VX_BUNDLE}/vxedit.exe"
  Call ReadIDEs

  ; NSIS puts its default folder in the place of a /D folder without a drive,
  ; on a drive that does not exist or at a drive's root before .onInit runs; the command line
  ; as the system holds it still names that folder (with the backslashes at
  ; its end that NSIS drops).
  System::Call 'kernel32::GetCommandLine() t .r0'
  StrCpy $1 ""
  ClearErrors
  ${WordFind} $0 " /D=" "E-1}" $2
  ${IfNot} ${Errors}
    StrCpy $1 $2
    ${Do}
      StrCpy $2 $1 1 -1
      ${IfThen} $2 != "\" ${|} ${ExitDo} ${|}
      StrCpy $1 $1 -1
    ${Loop}
  ${EndIf}
  ${If} $1 != ""
  ${AndIf} $1 != $INSTDIR
    !insertmacro VX_REFUSE "/D=$1: give the full name of a folder on a drive that exists, \
      such as C:\Tools\VX."
  ${EndIf}

  ; An earlier install is upgraded in its folder; its IDEs stay registered.
  StrCpy $Upgrade 0
  ReadRegStr $0 HKCU "${VX_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $Upgrade 1
    ReadRegStr $Previous HKCU "${VX_KEY}" "HostVersions"
    ${If} $INSTDIR != $0
      !insertmacro VX_REFUSE "The ${VX_PRODUCT} is installed in $0. Uninstall it first to \
        install it into another folder."
    ${EndIf}
  ${EndIf}

  StrCpy $IDEs $Previous
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/IDE=" $R0
  ${If} ${Errors}
    ; Every IDE present.
    ReadINIStr $R3 "$PLUGINSDIR\ides.ini" "all" "Count"
    ${For} $R4 1 $R3
      ReadINIStr $R1 "$PLUGINSDIR\ides.ini" "all" "$R4"
      ReadINIStr $R2 "$PLUGINSDIR\ides.ini" "v$R1" "Present"
      ${IfThen} $R2 == 1 ${|} Call AddIDE ${|}
    ${Next}
  ${Else}
    ClearErrors
    Call AddIDEsOfSwitch
    ${If} ${Errors}
      !insertmacro VX_REFUSE "/IDE=$R0: each must be a host version (5 to 10), separated by commas."
    ${EndIf}
  ${EndIf}
FunctionEnd

; ---- The IDEs page -------------------------------------------------------------------------

Function IDEsPage
  !insertmacro MUI_HEADER_TEXT "Delphi IDEs" "Choose the IDEs that load the wizard."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 30u "The wizard is registered with each IDE checked. The IDEs \
    found on this computer for you are checked; one that is not found can be chosen all the \
    same. An IDE that the earlier install registered is upgraded and stays registered."
  Pop $0
  ReadINIStr $R3 "$PLUGINSDIR\ides.ini" "all" "Count"
  StrCpy $R5 34
  ${For} $R4 1 $R3
    ReadINIStr $R1 "$PLUGINSDIR\ides.ini" "all" "$R4"
    ReadINIStr $R7 "$PLUGINSDIR\ides.ini" "v$R1" "Name"
    ReadINIStr $R6 "$PLUGINSDIR\ides.ini" "v$R1" "Present"
    ${IfThen} $R6 == 0 ${|} StrCpy $R7 "$R7 (not found)" ${|}
    StrCpy $R0 $Previous
    Call ListHas
    ${IfThen} $R2 == 1 ${|} StrCpy $R7 "$R7 (registered by the earlier install)" ${|}
    StrCpy $R6 "$R5u"
    ${NSD_CreateCheckbox} 10u $R6 100% 12u "$R7"
    Pop $R8
    WriteINIStr "$PLUGINSDIR\ides.ini" "v$R1" "Box" "$R8"
    ${IfThen} $R2 == 1 ${|} EnableWindow $R8 0 ${|}
    StrCpy $R0 $IDEs
    Call ListHas
    ${IfThen} $R2 == 1 ${|} ${NSD_Check} $R8 ${|}
    IntOp $R5 $R5 + 14
  ${Next}
  ; An upgrade has no folder page: this one is the last before installing.
  ${If} $Upgrade == 1
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^InstallBtn)"
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function IDEsPageLeave
  StrCpy $IDEs $Previous
  ReadINIStr $R3 "$PLUGINSDIR\ides.ini" "all" "Count"
  ${For} $R4 1 $R3
    ReadINIStr $R1 "$PLUGINSDIR\ides.ini" "all" "$R4"
    ReadINIStr $R8 "$PLUGINSDIR\ides.ini" "v$R1" "Box"
    ${NSD_GetState} $R8 $R2
    ${IfThen} $R2 == ${BST_CHECKED} ${|} Call AddIDE ${|}
  ${Next}
FunctionEnd

; An upgrade stays in the folder of the earlier install.
Function FolderPre
  ${IfThen} $Upgrade == 1 ${|} Abort ${|}
FunctionEnd

; ---- Installing ------------------------------------------------------------------------------

Section "Install"
  Call RefuseWhileIDEsRun
  StrCpy $Changes 0
  StrCpy $Backup ""
  Delete "$PLUGINSDIR\changes.ini"

  !insertmacro VX_MAKE_FOLDER "$INSTDIR"
  !insertmacro VX_EACH_FILE VX_INSTALL_FILE VX_INSTALL_KEPT_FILE VX_INSTALL_FOLDER VX_NOTHING1
  ; The uninstaller: a program file as the others.
  !insertmacro VX_MOVE_ASIDE "${VX_UNINSTALLER}"
  !insertmacro VX_LOG "C|${VX_UNINSTALLER}"
  ClearErrors
  WriteUninstaller "$INSTDIR\${VX_UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro VX_FAIL "Cannot write $INSTDIR\${VX_UNINSTALLER}."
  ${EndIf}

  ClearErrors
  EnumRegValue $0 HKCU "${VX_KEY}" 0
  ${If} ${Errors}
    !insertmacro VX_LOG "K"
  ${EndIf}
  !insertmacro VX_SET_STRING "DisplayName" "${VX_PRODUCT}"
  !insertmacro VX_SET_STRING "DisplayVersion" "${VX_VERSION}"
  !insertmacro VX_SET_STRING "Publisher" "${VX_COMPANY}"
  !insertmacro VX_SET_STRING "InstallLocation" "$INSTDIR"
  !insertmacro VX_SET_STRING "UninstallString" '"$INSTDIR\${VX_UNINSTALLER}"'
  !insertmacro VX_SET_STRING "QuietUninstallString" '"$INSTDIR\${VX_UNINSTALLER}" /S'
  !insertmacro VX_SET_STRING "DisplayIcon" "$INSTDIR\${VX_UNINSTALLER},0"
  !insertmacro VX_SET_NUMBER "EstimatedSize" ${VX_SIZE_KB}
  !insertmacro VX_SET_NUMBER "NoModify" 1
  !insertmacro VX_SET_NUMBER "NoRepair" 1
  ; The IDEs to unregister when uninstalling.
  !insertmacro VX_SET_STRING "HostVersions" "$IDEs"

  ; Last: vxinstall undoes its own changes when it fails.
  ${If} $IDEs != ""
    StrCpy $R0 $IDEs
    Call IDEArgs
    DetailPrint "vxinstall install$R1"
    nsExec::ExecToLog '"$INSTDIR\vxinstall.exe" install$R1'
    Pop $0
    ${If} $0 != 0
      !insertmacro VX_FAIL "vxinstall could not register the wizard ($0)."
    ${EndIf}
  ${EndIf}

  ${If} $Backup != ""
    RMDir /r $Backup
  ${EndIf}
  StrCpy $Changes 0
SectionEnd

; A file error that the user answered with Abort ends here.
Function .onInstFailed
  Call Rollback
FunctionEnd

; ---- Uninstalling ----------------------------------------------------------------------------

!macro VX_UN_FILE REL SRC
  Delete "$INSTDIR\${REL}"
!macroend

; A settings or translation file goes only when it is the one installed.
!macro VX_UN_KEPT_FILE REL SRC
  Push "$INSTDIR\${REL}"
  Push "$PLUGINSDIR\${REL}"
  Call un.DeleteIfSame
!macroend

!macro VX_UN_SETTINGS REL
  Push "$INSTDIR\${REL}"
  Push "$PLUGINSDIR\VXWIDE.ini"
  Call un.DeleteIfSame
!macroend

!macro VX_UN_FOLDER REL
  RMDir "$INSTDIR\${REL}"
!macroend

; The setup's own copy of each settings and translation file.
!macro VX_UN_EXTRACT REL SRC
  File "/oname=$PLUGINSDIR\${REL}" "${SRC}"
!macroend

; Deletes the file under the top of the stack when it holds the same bytes as
; the one on top.
Function un.DeleteIfSame
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $7 0
  ClearErrors
  FileOpen $2 $0 r
  ${IfNot} ${Errors}
    FileOpen $3 $1 r
    FileSeek $2 0 END $4
    FileSeek $3 0 END $5
    ${If} $4 == $5
      FileSeek $2 0 SET
      FileSeek $3 0 SET
      StrCpy $7 1
      ${DoWhile} $4 > 0
        FileReadByte $2 $5
        FileReadByte $3 $6
        ${If} $5 != $6
          StrCpy $7 0
          ${ExitDo}
        ${EndIf}
        IntOp $4 $4 - 1
      ${Loop}
    ${EndIf}
    FileClose $3
    FileClose $2
  ${EndIf}
  ${If} $7 == 1
    Delete $0
  ${ElseIf} ${FileExists} $0
    DetailPrint "Kept $0, which was changed"
  ${EndIf}
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $0
  Pop $1
FunctionEnd

Function un.onInit
  SetShellVarContext current
  InitPluginsDir
  File "/oname=$PLUGINSDIR\vxinstall.exe" "${VX_BUNDLE}/vxinstall.exe"
  File "/oname=$PLUGINSDIR\vxedit.exe" "${VX_BUNDLE}/vxedit.exe"
  !insertmacro VX_EACH_FILE VX_NOTHING2 VX_UN_EXTRACT VX_NOTHING1 VX_NOTHING1
FunctionEnd

; Adds to $R0 ("7,9") each host version that vxinstall $0 lists with a
; registration of a library in $INSTDIR: one registered there with vxinstall
; after the setup names a file that is about to go.
Function un.AddIDEsRegisteredHere
  ExpandEnvStrings $1 "%COMSPEC%"
  nsExec::Exec '"$1" /c ""$0" list > "$PLUGINSDIR\ides.txt""'
  Pop $1
  ${IfThen} $1 != 0 ${|} Return ${|}
  FileOpen $1 "$PLUGINSDIR\ides.txt" r
  ${Do}
    ClearErrors
    FileRead $1 $2
    ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
    ${WordFind} $2 '" = $INSTDIR\' "E+1{" $3
    ${IfThen} ${Errors} ${|} ${Continue} ${|}
    ${WordFind} $2 " (host version " "E+1}" $3
    ${IfThen} ${Errors} ${|} ${Continue} ${|}
    ${WordFind} $3 "): " "E+1{" $3
    ${IfThen} ${Errors} ${|} ${Continue} ${|}
    ${WordFind} ",$R0," ",$3," "E+1{" $2
    ${If} ${Errors}
      ${If} $R0 == ""
        StrCpy $R0 $3
      ${Else}
        StrCpy $R0 "$R0,$3"
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $1
FunctionEnd

Section "Uninstall"
  Call un.RefuseWhileIDEsRun
  ReadRegStr $R0 HKCU "${VX_KEY}" "HostVersions"
  ; The installed vxinstall, or the setup's own copy when it is gone.
  StrCpy $0 "$INSTDIR\vxinstall.exe"
  ${IfNot} ${FileExists} $0
    StrCpy $0 "$PLUGINSDIR\vxinstall.exe"
  ${EndIf}
  Call un.AddIDEsRegisteredHere
  ${If} $R0 != ""
    Call un.IDEArgs
    DetailPrint "vxinstall uninstall$R1"
    nsExec::ExecToLog '"$0" uninstall$R1'
    Pop $0
    ${If} $0 != 0
      MessageBox MB_OK|MB_ICONSTOP "vxinstall could not remove the wizard from the IDEs ($0). \
        Nothing was removed." /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
  ${EndIf}

  !insertmacro VX_EACH_FILE VX_UN_FILE VX_UN_KEPT_FILE VX_NOTHING1 VX_UN_SETTINGS
  !insertmacro VX_EACH_FILE VX_NOTHING2 VX_NOTHING2 VX_UN_FOLDER VX_NOTHING1
  Delete "$INSTDIR\${VX_UNINSTALLER}"
  DeleteRegKey HKCU "${VX_KEY}"
  RMDir "$INSTDIR"
SectionEnd
