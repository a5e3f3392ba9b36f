pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Plugins
import Vynora.Shared

// The list's settings: self check-in, public statistics, the minimum level and the role chips.
// "Speichern" hands the values back, "Löschen" asks for the list's deletion.
Dialog {
    id: dialog

    readonly property AttendanceSettingsForm form: settings

    signal saved(var values)
    signal deleteAsked

    function show(screen) {
        settings.open(screen);
        dialog.open();
    }

    objectName: "attendanceSettingsDialog"
    title: settings.name
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    AttendanceSettingsForm {
        id: settings
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        SwitchDelegate {
            objectName: "attendanceSettingsSelfCheckIn"
            Layout.fillWidth: true
            text: AttendanceWords.of("selfCheckIn")
            checked: settings.selfCheckIn
            onToggled: settings.selfCheckIn = checked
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
            objectName: "attendanceSettingsStatsPublic"
            Layout.fillWidth: true
            text: AttendanceWords.of("statsPublic")
            checked: settings.statsPublic
            onToggled: settings.statsPublic = checked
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
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        Label {
            text: PluginLabels.visibility()
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
        }
        AttendanceLevelRow {
            Layout.fillWidth: true
            level: settings.minViewLevel
            onChosen: level => settings.minViewLevel = level
        }
        Label {
            visible: settings.roles.count > 0
            text: PluginLabels.allowedRoles()
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
        }
        Label {
            visible: settings.roles.count > 0
            text: AttendanceWords.of("rolesHint")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        Flow {
            Layout.fillWidth: true
            visible: settings.roles.count > 0
            spacing: Theme.spacingSmall
            Repeater {
                model: settings.roles
                delegate: Button {
                    id: role
                    required property string key
                    required property string name
                    required property bool selected
                    objectName: "attendanceSettingsRole_" + role.key
                    text: role.name
                    checkable: true
                    checked: role.selected
                    highlighted: role.selected
                    onClicked: settings.toggleRole(role.key)
                }
            }
        }
    }

    footer: RowLayout {
        spacing: Theme.spacingSmall
        Button {
            objectName: "attendanceSettingsDelete"
            Layout.leftMargin: Theme.spacingMedium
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
                dialog.close();
                dialog.deleteAsked();
            }
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "attendanceSettingsCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "attendanceSettingsSave"
            Layout.rightMargin: Theme.spacingMedium
            text: PluginLabels.save()
            flat: true
            palette.buttonText: Theme.primary
            onClicked: {
                dialog.close();
                dialog.saved(settings.values());
            }
        }
    }
}
