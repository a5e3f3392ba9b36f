pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// "Kalender erstellen": the name, "Channel" or "Ordner" with the target's radio rows, and the
// role chips of who edits its events (none chosen: every member). "Speichern" gives a result only
// with a name and a target.
Page {
    id: page

    required property string spaceId
    readonly property CalendarEditorController controller: form

    signal dismissed
    signal saved(var result)

    objectName: "calendarEditor"
    title: CalendarWords.of("createCalendar")
    background: Rectangle {
        color: Theme.background
    }

    CalendarEditorController {
        id: form
        spaceId: page.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "calendarEditorBack"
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
                objectName: "calendarEditorSave"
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

    Label {
        objectName: "calendarEditorNoSpace"
        anchors.centerIn: parent
        visible: !form.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: form.spaceFound && form.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: form.spaceFound && !form.loading
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: scroller.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall
            Label {
                text: CalendarWords.of("calendarName")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            TextField {
                objectName: "calendarEditorName"
                Layout.fillWidth: true
                placeholderText: "z.B. Team-Termine"
                text: form.name
                onTextEdited: form.name = text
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
                        objectName: "calendarKind_" + segment.modelData.kind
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
                objectName: "calendarEditorEmpty"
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
                    objectName: "calendarTarget_" + target.key
                    Layout.fillWidth: true
                    text: target.name
                    checked: target.selected
                    onClicked: form.targetId = target.key
                }
            }
            Label {
                Layout.topMargin: Theme.spacingMedium
                text: CalendarWords.of("editRoles")
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
            Label {
                text: CalendarWords.of("allRoles")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Repeater {
                    model: form.roles
                    delegate: Button {
                        id: role
                        required property string key
                        required property string name
                        required property bool selected
                        objectName: "calendarRole_" + role.key
                        text: role.name
                        checkable: true
                        checked: role.selected
                        highlighted: role.selected
                        onClicked: form.toggleRole(role.key)
                    }
                }
            }
        }
    }
}
