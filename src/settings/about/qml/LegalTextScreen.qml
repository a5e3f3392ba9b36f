pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.About

// "/privacy" and "/imprint": the privacy policy or the legal notice in the app's language
// (German, else English), from the app's own text assets.
Page {
    id: screen

    required property string textId

    objectName: "legalTextScreen"
    background: Rectangle {
        color: Theme.background
    }
    header: AboutHeader {
        title: screen.title
    }

    LegalTextState {
        id: state
        assetName: screen.textId
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: state.loading
        visible: state.loading
    }

    Label {
        objectName: "legalError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: state.errorText !== ""
        text: state.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
    }

    ListView {
        id: blocks

        objectName: "legalBlocks"
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        clip: true
        model: state.blocks

        delegate: Item {
            id: block

            required property var modelData
            readonly property string kind: block.modelData.kind

            width: blocks.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column

                width: parent.width
                spacing: 0

                Item {
                    visible: block.kind === "heading"
                    implicitHeight: Theme.legalHeadingAbove
                }
                TextEdit {
                    Layout.fillWidth: true
                    visible: block.kind === "title" || block.kind === "heading"
                    text: block.modelData.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.bold: true
                    font.pixelSize: block.kind === "title" ? Theme.legalTitleText : Theme.legalHeadingText
                    color: Theme.textPrimary
                }
                LinkifiedText {
                    Layout.fillWidth: true
                    Layout.leftMargin: block.kind === "bullet" ? Theme.spacingMedium : 0
                    visible: block.kind === "paragraph" || block.kind === "bullet"
                    source: block.modelData.text
                }
                Item {
                    implicitHeight: block.kind === "title" ? Theme.spacingMedium - Theme.spacingTiny / 2
                                  : block.kind === "heading" ? Theme.spacingSmall - Theme.spacingTiny / 2
                                  : Theme.spacingSmall
                }
            }
        }
    }
}
