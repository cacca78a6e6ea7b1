; The Windows edition's installer, made by tools/windows.sh with Debian's
; nsis: velmapp.exe in the user's programs folder, a Start-menu entry that
; starts it with --home (the file goes into Documents, whatever folder the
; Start menu starts it in), and an uninstaller. No administrator is needed.
;   makensis -DVERSION=1.0.0 -DBUILD=build/windows dist/velmapp.nsi
Unicode true
; 64-bit, as the exe: Windows on x64 and Wine without its 32-bit half run it.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
Name "velmapp ${VERSION}"
OutFile "${BUILD}/velmapp-${VERSION}-win64-setup.exe"
InstallDir "$LOCALAPPDATA\Programs\velmapp"
Icon "${BUILD}/velmapp.ico"
UninstallIcon "${BUILD}/velmapp.ico"
ShowInstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\velmapp"

Section
  SetOutPath "$INSTDIR"
  File "${BUILD}/velmapp.exe"
  File /oname=README.txt "${BUILD}/README.txt"
  File /oname=LICENSE.txt "${BUILD}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\velmapp.lnk" "$INSTDIR\velmapp.exe" "--home" "$INSTDIR\velmapp.exe" 0 \
      SW_SHOWNORMAL "" "The membership application of velmire"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "velmapp"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmapp.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program's files go; the journal and the application files are the user's and stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\velmapp.lnk"
  Delete "$INSTDIR\velmapp.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
