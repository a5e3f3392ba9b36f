pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// The sheet of one session: it opens at 60 % of the window and its handle drags it between 40 %
// and 90 %. The header shows the title, the date and "present/all"; a row per member and guest
// with its letter and tick (a busy mark while the tick is written), "Gast" under guests, and for
// those who manage the list "Gast hinzufügen" and a guest's removal on a long press.
Item {
    id: root

    objectName: "attendanceSessionSheetRoot"

    readonly property AttendanceSessionSheetController controller: rows

    function show(screen, sessionId) {
        rows.open(screen, sessionId);
        sheet.share = 0.6;
        sheet.open();
    }

    AttendanceSessionSheetController {
        id: rows
    }

    Popup {
        id: sheet

        property real share: 0.6

        objectName: "attendanceSessionSheet"
        parent: Overlay.overlay
        modal: true
        padding: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height * sheet.share : 0
        y: parent ? parent.height - height : 0
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: rows.close()
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusLarge
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                objectName: "attendanceSheetHandle"
                Layout.fillWidth: true
                implicitHeight: Theme.spacingXLarge
                Rectangle {
                    anchors.centerIn: parent
                    width: Theme.settingsHandleWidth
                    height: Theme.settingsHandleHeight
                    radius: height / 2
                    color: Qt.alpha(Theme.textSecondary, Theme.settingsHandleOpacity)
                }
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    property real startShare: 0.6
                    onActiveChanged: {
                        if (active)
                            startShare = sheet.share;
                    }
                    onTranslationChanged: {
                        if (!sheet.parent)
                            return;
                        const moved = startShare - translation.y / sheet.parent.height;
                        sheet.share = Math.max(0.4, Math.min(0.9, moved));
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                Layout.bottomMargin: Theme.spacingSmall
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "attendanceSheetTitle"
                        Layout.fillWidth: true
                        text: rows.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.Bold
                    }
                    Label {
                        Layout.fillWidth: true
                        text: rows.date
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "attendanceSheetCount"
                    text: rows.count
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    font.pixelSize: Theme.textLarge
                    color: Theme.primary
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Theme.dividerThickness
                color: Theme.divider
            }
            ListView {
                id: members
                objectName: "attendanceSheetRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: rows.rows
                delegate: ItemDelegate {
                    id: row
                    required property string key
                    required property string name
                    required property string letter
                    required property bool guest
                    required property bool present
                    required property bool busy
                    required property bool tickable

                    objectName: "attendanceSheetRow_" + row.key
                    width: members.width
                    onClicked: rows.toggle(row.key)
                    onPressAndHold: {
                        if (rows.canManage && row.guest)
                            removeQuestion.ask(row.key, row.name);
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        Rectangle {
                            implicitWidth: Theme.avatarRow
                            implicitHeight: Theme.avatarRow
                            radius: height / 2
                            color: Qt.alpha(row.present ? Theme.primary : Theme.textMuted, Theme.tintOpacity)
                            Label {
                                objectName: "attendanceSheetLetter"
                                anchors.centerIn: parent
                                text: row.letter
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                color: row.present ? Theme.primary : Theme.textMuted
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "attendanceSheetName"
                                Layout.fillWidth: true
                                text: row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Label {
                                visible: row.guest
                                text: AttendanceWords.of("guest")
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSmall
                                color: Theme.textSecondary
                            }
                        }
                        BusyIndicator {
                            objectName: "attendanceSheetBusy"
                            visible: row.busy
                            running: row.busy
                            implicitWidth: Theme.progressSmall
                            implicitHeight: Theme.progressSmall
                        }
                        CheckBox {
                            objectName: "attendanceSheetTick"
                            visible: !row.busy
                            enabled: row.tickable
                            checked: row.present
                            onToggled: {
                                // The row's state comes back from the controller.
                                checked = Qt.binding(() => row.present);
                                rows.toggle(row.key);
                            }
                        }
                    }
                }
            }
            // The last row: a guest added by name.
            ItemDelegate {
                objectName: "attendanceSheetAddGuest"
                visible: rows.canManage
                Layout.fillWidth: true
                onClicked: guestDialog.ask()
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    Rectangle {
                        implicitWidth: Theme.avatarRow
                        implicitHeight: Theme.avatarRow
                        radius: height / 2
                        color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                        MaterialIcon {
                            anchors.centerIn: parent
                            // person_add
                            codePoint: 0xE7FE
                            font.pixelSize: Theme.iconSmall
                            color: Theme.primary
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: PluginLabels.addGuest()
                        textFormat: Text.PlainText
                        color: Theme.primary
                    }
                }
            }
        }
    }

    Dialog {
        id: guestDialog
        objectName: "attendanceGuestDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: PluginLabels.addGuest()
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        function ask() {
            guestName.text = "";
            guestDialog.open();
        }
        onOpened: guestName.forceActiveFocus()
        TextField {
            id: guestName
            objectName: "attendanceGuestName"
            width: parent.width
            placeholderText: PluginLabels.guestName() + " – " + AttendanceWords.of("guestHint")
        }
        footer: DialogButtonBox {
            Button {
                text: PluginLabels.cancel()
                flat: true
                onClicked: guestDialog.reject()
            }
            Button {
                objectName: "attendanceGuestAdd"
                text: PluginLabels.add()
                flat: true
                palette.buttonText: Theme.primary
                onClicked: {
                    if (rows.addGuest(guestName.text))
                        guestDialog.close();
                }
            }
        }
    }

    Dialog {
        id: removeQuestion
        property string guestId
        property string guestName
        objectName: "attendanceRemoveGuestDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: removeQuestion.guestName
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        function ask(id, name) {
            removeQuestion.guestId = id;
            removeQuestion.guestName = name;
            removeQuestion.open();
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: rows.guestQuestion(removeQuestion.guestId)
            textFormat: Text.PlainText
        }
        footer: DialogButtonBox {
            Button {
                text: PluginLabels.cancel()
                flat: true
                onClicked: removeQuestion.reject()
            }
            Button {
                objectName: "attendanceRemoveGuestConfirm"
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
                    removeQuestion.close();
                    rows.removeGuest(removeQuestion.guestId);
                }
            }
        }
    }
}
