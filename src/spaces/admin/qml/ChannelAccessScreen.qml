pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.SpaceAdmin

// "/space/:spaceId/channel-access/:channelId": which roles see the channel and who writes in it.
// Nothing is written before "Speichern"; the screen closes once the rule is saved.
Page {
    id: screen

    required property string spaceId
    required property string channelId

    readonly property ChannelAccessController controller: access
    readonly property var texts: access.texts

    objectName: "channelAccessScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    ChannelAccessController {
        id: access
        spaceId: screen.spaceId
        channelId: screen.channelId
        onSaved: Navigation.back()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                objectName: "channelAccessBusy"
                visible: access.found && access.busy
                running: visible
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "channelAccessSave"
                visible: access.found && !access.busy
                text: screen.texts.save
                onClicked: access.save()
            }
        }
    }

    Label {
        objectName: "channelAccessNotFound"
        anchors.centerIn: parent
        visible: !access.found
        text: screen.texts.notFound
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textBody
    }

    component RoleBox: CheckBox {
        id: box

        required property var modelData
        property bool on
        signal chosen(string roleId, bool value)

        Layout.fillWidth: true
        text: box.modelData.name
        checked: box.on
        onToggled: {
            box.chosen(box.modelData.id, checked);
            checked = Qt.binding(() => box.on);
        }
    }

    component SwitchTile: RowLayout {
        id: tile

        property int icon
        property bool highlighted
        property string heading
        property string line
        property alias switchName: toggle.objectName
        property bool on
        signal switched(bool value)

        Layout.fillWidth: true
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignTop
            codePoint: tile.icon
            color: tile.highlighted ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: tile.heading
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                text: tile.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        Switch {
            id: toggle
            Layout.alignment: Qt.AlignTop
            checked: tile.on
            onToggled: {
                tile.switched(checked);
                checked = Qt.binding(() => tile.on);
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: access.found
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            SwitchTile {
                // lock or lock_open
                icon: access.restricted ? 0xE897 : 0xE898
                highlighted: access.restricted
                heading: screen.texts.restrict
                line: screen.texts.restrictLine
                switchName: "channelAccessRestrict"
                on: access.restricted
                onSwitched: value => access.restricted = value
            }

            Label {
                visible: access.restricted
                Layout.fillWidth: true
                text: screen.texts.allowedRoles
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
            }
            Repeater {
                model: access.restricted ? access.roles : []

                delegate: RoleBox {
                    id: allowedBox
                    objectName: "channelAccessAllowed_" + allowedBox.modelData.id
                    on: access.allowedRoles.indexOf(allowedBox.modelData.id) >= 0
                    onChosen: (roleId, value) => access.setAllowed(roleId, value)
                }
            }
            SwitchTile {
                visible: access.restricted
                // group
                icon: 0xE7EF
                highlighted: access.onlyNamedRoles
                heading: screen.texts.onlyNamed
                line: access.onlyNamedLine
                switchName: "channelAccessOnlyNamed"
                on: access.onlyNamedRoles
                onSwitched: value => access.onlyNamedRoles = value
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.divider
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // edit
                    codePoint: 0xE3C9
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.texts.writeHeading
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.DemiBold
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.writeLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }

            ButtonGroup {
                id: modes
            }
            Repeater {
                model: [
                    {
                        "mode": "all",
                        "label": screen.texts.modeAll,
                        "icon": 0xE7EF
                    },
                    {
                        "mode": "admins",
                        "label": screen.texts.modeAdmins,
                        "icon": 0xE8E8
                    },
                    {
                        "mode": "roles",
                        "label": screen.texts.modeRoles,
                        "icon": 0xE896
                    }
                ]

                delegate: RowLayout {
                    id: choice

                    required property var modelData

                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: choice.modelData.icon
                        color: access.writeMode === choice.modelData.mode ? Theme.primary : Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    RadioButton {
                        objectName: "channelAccessMode_" + choice.modelData.mode
                        Layout.fillWidth: true
                        ButtonGroup.group: modes
                        text: choice.modelData.label
                        checked: access.writeMode === choice.modelData.mode
                        onToggled: {
                            if (checked)
                                access.writeMode = choice.modelData.mode;
                        }
                    }
                }
            }

            Label {
                visible: access.writeMode === "roles"
                Layout.fillWidth: true
                text: screen.texts.writeRoles
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
            }
            Repeater {
                model: access.writeMode === "roles" ? access.roles : []

                delegate: RoleBox {
                    id: writerBox
                    objectName: "channelAccessWriter_" + writerBox.modelData.id
                    on: access.writeRoles.indexOf(writerBox.modelData.id) >= 0
                    onChosen: (roleId, value) => access.setWriter(roleId, value)
                }
            }
        }
    }
}
