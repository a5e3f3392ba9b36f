pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui
import Vynora.About

// The main building blocks of the app with their role and licence, and the ways to the two
// complete lists. Opened without a route path.
Page {
    id: screen

    readonly property var texts: info.texts

    objectName: "openSourceLicencesScreen"
    background: Rectangle {
        color: Theme.background
    }
    header: AboutHeader {
        title: screen.texts.title
    }

    OpenSourceLicences {
        id: info
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                Layout.fillWidth: true
                text: screen.texts.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }
            Repeater {
                model: info.categories

                ColumnLayout {
                    id: category

                    required property var modelData

                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    Label {
                        Layout.topMargin: Theme.spacingLarge
                        text: category.modelData.heading
                        textFormat: Text.PlainText
                        font.bold: true
                        color: Theme.primary
                    }
                    Repeater {
                        model: category.modelData.entries

                        Rectangle {
                            id: card

                            required property var modelData

                            Layout.fillWidth: true
                            implicitHeight: cardColumn.implicitHeight + 2 * Theme.spacingMedium
                            radius: Theme.radiusSmall
                            color: Theme.cardBackground

                            ColumnLayout {
                                id: cardColumn

                                x: Theme.spacingMedium
                                y: Theme.spacingMedium
                                width: parent.width - 2 * Theme.spacingMedium
                                spacing: Theme.spacingTiny

                                RowLayout {
                                    Layout.fillWidth: true

                                    Label {
                                        Layout.fillWidth: true
                                        text: card.modelData.name
                                        color: Theme.textPrimary
                                        textFormat: Text.PlainText
                                        font.weight: Font.DemiBold
                                    }
                                    Rectangle {
                                        implicitWidth: pill.implicitWidth + 2 * Theme.spacingSmall
                                        implicitHeight: pill.implicitHeight + Theme.spacingTiny
                                        radius: height / 2
                                        color: Theme.primaryTint

                                        Label {
                                            id: pill

                                            anchors.centerIn: parent
                                            text: card.modelData.licence
                                            textFormat: Text.PlainText
                                            font.pixelSize: Theme.textSmall
                                            color: Theme.primary
                                        }
                                    }
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: card.modelData.role
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.textSecondary
                                }
                                Label {
                                    Layout.fillWidth: true
                                    visible: card.modelData.holder !== ""
                                    text: screen.texts.from + card.modelData.holder
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.textTertiary
                                }
                            }
                        }
                    }
                }
            }
            Button {
                objectName: "fullLicenceTexts"
                Layout.topMargin: Theme.spacingLarge
                enabled: info.appVersion !== ""
                text: screen.texts.fullTexts
                onClicked: Navigation.pushPage(Qt.resolvedUrl("LicenceListScreen.qml"), {"list": "app"})
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.fullNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
            }
            Button {
                objectName: "nativeLicences"
                Layout.topMargin: Theme.spacingLarge
                text: screen.texts.native
                onClicked: Navigation.pushPage(Qt.resolvedUrl("LicenceListScreen.qml"), {"list": "native"})
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.nativeNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
            }
        }
    }
}
