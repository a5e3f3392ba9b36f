pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Neue Anwesenheitsliste": the name, self check-in and public statistics, who may see the list
// (minimum level, role chips), and "Channel" or "Ordner" with the target's radio rows.
// "Speichern" gives a result only with a name and a target.
Page {
    id: page

    required property string spaceId
    readonly property AttendanceListEditorController controller: form

    signal dismissed
    signal saved(var result)

    objectName: "attendanceListEditor"
    title: AttendanceWords.of("newList")
    background: Rectangle {
        color: Theme.background
    }

    AttendanceListEditorController {
        id: form
        spaceId: page.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "attendanceEditorBack"
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: page.dismissed()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "attendanceEditorSave"
                text: PluginLabels.save()
                palette.buttonText: Theme.primary
                onClicked: {
                    const result = form.submit();
                    if (Object.keys(result).length > 0)
                        page.saved(result);
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: form.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !form.loading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroller.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall
            TextField {
                objectName: "attendanceEditorName"
                Layout.fillWidth: true
                placeholderText: AttendanceWords.of("listName") + " – " + AttendanceWords.of("listHint")
                text: form.name
                onTextEdited: form.name = text
            }
            SwitchDelegate {
                objectName: "attendanceEditorSelfCheckIn"
                Layout.fillWidth: true
                text: AttendanceWords.of("selfCheckIn")
                checked: form.selfCheckIn
                onToggled: form.selfCheckIn = checked
            }
            Label {
                Layout.fillWidth: true
                text: AttendanceWords.of("selfCheckInHint")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            SwitchDelegate {
                objectName: "attendanceEditorStatsPublic"
                Layout.fillWidth: true
                text: AttendanceWords.of("statsPublic")
                checked: form.statsPublic
                onToggled: form.statsPublic = checked
            }
            Label {
                Layout.fillWidth: true
                text: AttendanceWords.of("statsPublicHint")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingSmall
                implicitHeight: Theme.dividerThickness
                color: Theme.divider
            }
            Label {
                text: PluginLabels.visibility()
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
            AttendanceLevelRow {
                objectName: "attendanceEditorLevel"
                Layout.fillWidth: true
                level: form.minViewLevel
                onChosen: level => form.minViewLevel = level
            }
            Label {
                visible: form.roles.count > 0
                text: PluginLabels.allowedRoles()
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
            Label {
                visible: form.roles.count > 0
                text: AttendanceWords.of("rolesHint")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            Flow {
                Layout.fillWidth: true
                visible: form.roles.count > 0
                spacing: Theme.spacingSmall
                Repeater {
                    model: form.roles
                    delegate: Button {
                        id: role
                        required property string key
                        required property string name
                        required property bool selected
                        objectName: "attendanceEditorRole_" + role.key
                        text: role.name
                        checkable: true
                        checked: role.selected
                        highlighted: role.selected
                        onClicked: form.toggleRole(role.key)
                    }
                }
            }
            Label {
                Layout.topMargin: Theme.spacingMedium
                text: PluginLabels.assignTo()
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: [
                        {
                            "kind": "channel",
                            "label": PluginLabels.channel()
                        },
                        {
                            "kind": "section",
                            "label": PluginLabels.folder()
                        }
                    ]
                    delegate: Button {
                        id: segment
                        required property var modelData
                        objectName: "attendanceEditorKind_" + segment.modelData.kind
                        Layout.fillWidth: true
                        text: segment.modelData.label
                        checkable: true
                        checked: form.targetType === segment.modelData.kind
                        highlighted: checked
                        onClicked: form.targetType = segment.modelData.kind
                    }
                }
            }
            Label {
                objectName: "attendanceEditorEmpty"
                Layout.alignment: Qt.AlignHCenter
                visible: form.emptyText !== ""
                text: form.emptyText
                textFormat: Text.PlainText
                color: Theme.textSecondary
            }
            Repeater {
                model: form.targets
                delegate: RadioDelegate {
                    id: target
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "attendanceTarget_" + target.key
                    Layout.fillWidth: true
                    text: target.name
                    checked: target.selected
                    onClicked: form.targetId = target.key
                }
            }
        }
    }
}
