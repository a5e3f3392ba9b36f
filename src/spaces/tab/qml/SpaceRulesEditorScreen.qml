pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/rules/edit": the space's rules, which every member accepts before taking
// part and again after each change.
Page {
    id: screen

    required property string spaceId

    readonly property SpaceRulesEditorController controller: editor
    readonly property var texts: editor.texts

    objectName: "spaceRulesEditorScreen"
    title: screen.texts.labelEditRules
    background: Rectangle {
        color: Theme.background
    }

    SpaceRulesEditorController {
        id: editor
        spaceId: screen.spaceId
        onClosed: Navigation.back()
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
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                visible: editor.saving
                running: editor.saving
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            ToolButton {
                id: saveButton
                objectName: "spaceRulesSave"
                visible: !editor.saving
                text: screen.texts.labelSave
                onClicked: editor.save()

                contentItem: Label {
                    text: saveButton.text
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium

        Label {
            Layout.fillWidth: true
            text: screen.texts.labelRulesDescription
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
        }
        Rectangle {
            objectName: "spaceRulesError"
            visible: editor.errorText.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: errorLabel.implicitHeight + 2 * Theme.spacingMedium
            radius: Theme.spacingSmall
            color: Theme.errorSurface

            Label {
                id: errorLabel
                anchors.fill: parent
                anchors.margins: Theme.spacingMedium
                text: editor.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.error
            }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true

            TextArea {
                objectName: "spaceRulesField"
                placeholderText: screen.texts.labelRulesHint
                text: editor.text
                enabled: !editor.saving
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                onTextChanged: editor.text = text
                background: Rectangle {
                    color: Theme.background
                    radius: Theme.spacingSmall
                    border.width: 1
                    border.color: Theme.divider
                }
            }
        }
    }
}
