pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/create-channel": name, section, the three switches and the allowed roles.
Page {
    id: screen

    required property string spaceId

    readonly property CreateChannelController controller: channel
    readonly property var texts: channel.texts

    objectName: "createChannelScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    CreateChannelController {
        id: channel
        spaceId: screen.spaceId
        onNewSectionAsked: {
            sectionDialog.text = "";
            sectionDialog.open();
        }
        onCreated: Navigation.back()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "createChannelBack"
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
                objectName: "createChannelBusy"
                visible: channel.busy
                running: channel.busy
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                objectName: "createChannelCreate"
                visible: !channel.busy
                text: screen.texts.create
                onClicked: channel.create()
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        MouseArea {
            anchors.fill: parent
            onClicked: scroller.forceActiveFocus()
        }

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                text: screen.texts.sections
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
            ComboBox {
                id: sections
                objectName: "createChannelSection"
                Layout.fillWidth: true
                model: channel.sectionChoices
                textRole: "name"
                valueRole: "id"
                currentIndex: channel.selectedIndex
                displayText: currentIndex < 0 ? screen.texts.selectSection : currentText
                onActivated: index => {
                    const choice = channel.sectionChoices[index];
                    channel.chooseSection(choice.id);
                    sections.currentIndex = Qt.binding(() => channel.selectedIndex);
                }
            }
            TextField {
                objectName: "createChannelName"
                Layout.fillWidth: true
                placeholderText: screen.texts.channelName
                text: channel.name
                onTextEdited: channel.name = text
            }
            Repeater {
                model: [
                    {
                        "key": "private",
                        "icon": 0xE897,
                        "offIcon": 0xE898
                    },
                    {
                        "key": "encrypted",
                        "icon": 0xE32A,
                        "offIcon": 0xE899
                    },
                    {
                        "key": "restrict",
                        "icon": 0xE8E8,
                        "offIcon": 0xE8F4
                    }
                ]

                delegate: RowLayout {
                    id: toggle

                    required property var modelData
                    readonly property bool on: toggle.modelData.key === "private" ? channel.isPrivate : toggle.modelData.key === "encrypted" ? channel.encrypted : channel.restrictAccess

                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: toggle.on ? toggle.modelData.icon : toggle.modelData.offIcon
                        color: toggle.on ? Theme.primary : Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: screen.texts[toggle.modelData.key]
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            Layout.fillWidth: true
                            text: screen.texts[toggle.modelData.key + "Line"]
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    Switch {
                        objectName: "createChannelSwitch_" + toggle.modelData.key
                        checked: toggle.on
                        onToggled: {
                            if (toggle.modelData.key === "private")
                                channel.isPrivate = checked;
                            else if (toggle.modelData.key === "encrypted")
                                channel.encrypted = checked;
                            else
                                channel.restrictAccess = checked;
                        }
                    }
                }
            }
            Label {
                visible: channel.restrictAccess && channel.roles.length > 0
                text: screen.texts.allowedRoles
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
            Flow {
                objectName: "createChannelRoles"
                visible: channel.restrictAccess && channel.roles.length > 0
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Repeater {
                    model: channel.roles

                    delegate: Button {
                        required property var modelData

                        objectName: "roleChip_" + modelData.id
                        text: modelData.name
                        checkable: true
                        checked: modelData.selected
                        flat: !modelData.selected
                        onClicked: channel.toggleRole(modelData.id)
                    }
                }
            }
        }
    }

    NameDialog {
        id: sectionDialog
        objectName: "newSectionDialog"
        title: screen.texts.createSection
        hint: screen.texts.sectionName
        acceptLabel: screen.texts.save
        cancelLabel: screen.texts.cancel
        onAnswered: text => channel.addSection(text)
    }
}
