pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Help
import Vynora.PluginModules
import Vynora.Plugins
import Vynora.Shared

// One attendance list ("/anwesenheit/:spaceId?listeId="): the tabs "Termine" and "Statistik",
// the session sheet on a tap, "Termin hinzufügen", the export menu where the numbers are visible,
// and the settings for those who edit the list.
Page {
    id: screen

    required property string spaceId
    required property string listeId
    readonly property AttendanceScreenController controller: attendance

    objectName: "attendanceScreen"
    title: attendance.title
    background: Rectangle {
        color: Theme.background
    }

    AttendanceScreenController {
        id: attendance
        spaceId: screen.spaceId
        listId: screen.listeId
    }

    header: ToolBar {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                BackArrow {
                    id: backArrow
                }
                Label {
                    objectName: "attendanceTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                    text: screen.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textTitle
                }
                ToolButton {
                    objectName: "attendanceExport"
                    visible: attendance.statsVisible && attendance.sessions.count > 0
                    contentItem: MaterialIcon {
                        // file_download
                        codePoint: 0xE2C4
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: exportMenu.open()
                    Menu {
                        id: exportMenu
                        objectName: "attendanceExportMenu"
                        MenuItem {
                            objectName: "attendanceExportPdf"
                            text: PluginLabels.exportPdf()
                            onTriggered: attendance.exportPdf()
                        }
                        MenuItem {
                            objectName: "attendanceExportCsv"
                            text: PluginLabels.exportCsv()
                            onTriggered: attendance.exportCsv()
                        }
                    }
                }
                ToolButton {
                    objectName: "attendanceSettings"
                    visible: attendance.canEdit && attendance.hasList
                    contentItem: MaterialIcon {
                        // settings
                        codePoint: 0xE8B8
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: settingsDialog.show(attendance)
                }
                HelpButton {
                    topic: "anwesenheit"
                }
            }
            TabBar {
                id: tabs
                objectName: "attendanceTabs"
                Layout.fillWidth: true
                TabButton {
                    objectName: "attendanceTabSessions"
                    text: AttendanceWords.of("sessions")
                }
                TabButton {
                    objectName: "attendanceTabStats"
                    text: AttendanceWords.of("statistics")
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: attendance.loading
        running: visible
    }

    StackLayout {
        anchors.fill: parent
        visible: !attendance.loading
        currentIndex: tabs.currentIndex
        AttendanceSessionsPane {
            sessions: attendance.sessions
            canEdit: attendance.canEdit
            onOpened: key => sessionSheet.show(attendance, key)
            onDeleteAsked: (key, title) => deleteQuestion.ask(key, title)
        }
        AttendanceStatsPane {
            stats: attendance.stats
            statsVisible: attendance.statsVisible
            sessionCount: attendance.sessions.count
        }
    }

    RoundButton {
        objectName: "attendanceAddSession"
        visible: !attendance.loading && attendance.canEdit && tabs.currentIndex === 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        height: Theme.buttonHeight
        radius: height / 2
        highlighted: true
        text: AttendanceWords.of("addSession")
        onClicked: seriesDialog.start()
    }

    AttendanceSeriesDialog {
        id: seriesDialog
        onChosen: result => attendance.addSessions(result)
    }

    AttendanceSessionSheet {
        id: sessionSheet
    }

    AttendanceSettingsDialog {
        id: settingsDialog
        onSaved: values => attendance.saveSettings(values)
        onDeleteAsked: deleteCode.confirmWithCode("", PluginLabels.remove(), AttendanceWords.of("deleteList"), AttendanceWords.of("deleteListQuestion"))
    }

    CodeConfirmDialog {
        id: deleteCode
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                attendance.deleteList();
        }
    }

    Dialog {
        id: deleteQuestion
        property string sessionId
        property string sessionTitle
        objectName: "attendanceDeleteSessionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: AttendanceWords.of("deleteSession")
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        function ask(id, title) {
            deleteQuestion.sessionId = id;
            deleteQuestion.sessionTitle = title;
            deleteQuestion.open();
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: deleteQuestion.sessionTitle
            textFormat: Text.PlainText
        }
        footer: DialogButtonBox {
            Button {
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteQuestion.close()
            }
            Button {
                objectName: "attendanceDeleteSessionConfirm"
                text: PluginLabels.remove()
                flat: true
                contentItem: Label {
                    text: PluginLabels.remove()
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    deleteQuestion.close();
                    attendance.deleteSession(deleteQuestion.sessionId);
                }
            }
        }
    }

    FileShareSheetPopup {
        sheet: attendance.shareSheet
    }

    FileDialog {
        objectName: "attendancePdfSaveDialog"
        visible: attendance.saveAsked
        fileMode: FileDialog.SaveFile
        title: attendance.saveTitle
        selectedFile: attendance.saveUrl
        nameFilters: ["PDF (*.pdf)"]
        onAccepted: attendance.answerSave(selectedFile)
        onRejected: attendance.answerSave("")
    }
}
